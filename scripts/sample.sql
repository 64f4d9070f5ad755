-- A small database to try VaroMySQL on. Re-running it starts it afresh.
DROP DATABASE IF EXISTS varo_sample;
CREATE DATABASE varo_sample CHARACTER SET utf8mb4;
USE varo_sample;

CREATE TABLE customers (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(80) NOT NULL,
  email VARCHAR(120) NULL,
  status ENUM('active','paused','closed') NOT NULL DEFAULT 'active',
  credit DECIMAL(12,2) NOT NULL DEFAULT 0,
  born DATE NULL,
  created DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  notes TEXT NULL
) ENGINE=InnoDB;

INSERT INTO customers (name, email, status, credit, born, notes) VALUES
  ('Ada Lovelace', 'ada@example.org', 'active', 1200.50, '1815-12-10', 'First programmer'),
  ('Alan Turing', NULL, 'paused', 0, '1912-06-23', NULL),
  ('Grace Hopper', 'grace@example.org', 'active', 99.99, '1906-12-09', 'Said "it''s easier to ask forgiveness"'),
  ('Zoë Ünicode', 'zoe@example.org', 'closed', -15.00, NULL, 'Ünïcødé ✓ 日本語'),
  ('Edsger Dijkstra', 'ewd@example.org', 'active', 3.14, '1930-05-11', '');

CREATE TABLE orders (
  order_id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  customer_id INT UNSIGNED NOT NULL,
  amount DOUBLE NOT NULL,
  big BIGINT UNSIGNED NOT NULL DEFAULT 0,
  placed TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY (customer_id)
) ENGINE=InnoDB;

INSERT INTO orders (customer_id, amount, big) VALUES
  (1, 10.5, 9007199254740993), (1, 20.25, 18446744073709551615), (3, 7, 0), (4, 1e10, 42);

CREATE TABLE legacy_latin1 (
  code CHAR(4) NOT NULL PRIMARY KEY,
  label VARCHAR(60) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

INSERT INTO legacy_latin1 VALUES ('A001', 'Café crème'), ('A002', 'Größe'), ('A003', 'Señor');

CREATE TABLE measurements (
  id INT NOT NULL PRIMARY KEY,
  sensor VARCHAR(16) NOT NULL,
  reading DOUBLE NULL,
  taken DATETIME NOT NULL,
  flag TINYINT NOT NULL DEFAULT 0
) ENGINE=InnoDB;

INSERT INTO measurements
  SELECT seq, CONCAT('sensor-', seq % 17), IF(seq % 10 = 0, NULL, seq * 0.125),
         '2020-01-01 00:00:00' + INTERVAL seq MINUTE, seq % 2
  FROM seq_1_to_100000;
