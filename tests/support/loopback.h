#pragma once
// Stand-ins for a misbehaving server on the loopback: a proxy in front of the sandbox that can
// freeze as a stopped server does, and a server that greets like MySQL but asks the client for an
// authentication plugin of its choosing. Both run on a thread of their own and end with the object.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace varo::test {

// Forwards every connection made to port() to the target. Frozen, it accepts new connections but
// reads nothing from either side, so the bytes wait as they would for a server that stopped.
class FreezingProxy {
public:
    FreezingProxy(const QString& targetHost, int targetPort);
    ~FreezingProxy();
    FreezingProxy(const FreezingProxy&) = delete;
    FreezingProxy& operator=(const FreezingProxy&) = delete;

    int port() const { return port_; }
    void freeze() { frozen_ = true; }
    void thaw() { frozen_ = false; }
    // As a server that was killed: every connection is cut, and each new one is closed as soon
    // as it is made.
    void kill() { killed_ = true; }
    bool killed() const { return killed_; }
    // Kills as soon as a client sends bytes that hold needle, before they reach the server
    // (needle within one read of the client's bytes). Set it before the bytes are sent.
    void killWhenClientSends(const QByteArray& needle);
    // Kills as soon as the server sends bytes that hold needle, before they reach the client.
    void killWhenServerSends(const QByteArray& needle);
    // The bytes the server has sent through the proxy so far, on all its connections.
    qint64 bytesFromServer() const { return fromServer_; }

private:
    void pump();
    void forward(int client, int server);

    QByteArray targetHost_;
    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> frozen_{false};
    std::atomic<bool> killed_{false};
    std::atomic<qint64> fromServer_{0};
    std::mutex needleLock_;
    QByteArray needle_;        // from a client
    QByteArray serverNeedle_;  // from the server
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A session on the sandbox through proxy, on database, as the program's own sessions connect
// (over TCP, with the sandbox's account). Throws when it cannot connect.
ServerPtr connectThrough(const FreezingProxy& proxy, const QString& database);

// Answers each connection with a MySQL greeting that names `plugin` as the authentication method,
// reads the client's answer and hangs up.
class GreetingServer {
public:
    explicit GreetingServer(const QByteArray& plugin);
    ~GreetingServer();
    GreetingServer(const GreetingServer&) = delete;
    GreetingServer& operator=(const GreetingServer&) = delete;

    int port() const { return port_; }

private:
    void serve();

    QByteArray plugin_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace varo::test
