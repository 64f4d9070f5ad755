#pragma once
// Stand-ins for a misbehaving server on the loopback: a proxy in front of the sandbox that can
// freeze as a stopped server does, and a server that greets like MySQL but asks the client for an
// authentication plugin of its choosing. Both run on a thread of their own and end with the object.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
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
    // Connections made from now on are held as frozen ones are; those made before go on.
    void holdNewConnections() { holdNew_ = true; }
    void thaw() {
        holdNew_ = false;
        frozen_ = false;
    }
    // Bytes the frozen proxy holds back, either way (0 while it forwards): a statement sent to
    // the frozen server shows here (or its answer, when it slipped through as the proxy froze),
    // so a test can wait for it instead of sleeping.
    qint64 heldBytes() const { return held_; }
    // As a server that was killed: every connection is cut, and each new one is closed as soon
    // as it is made.
    void kill() { killed_ = true; }
    bool killed() const { return killed_; }
    // Kills as soon as a client sends bytes that hold needle, before they reach the server
    // (needle within one read of the client's bytes). Set it before the bytes are sent.
    void killWhenClientSends(const QByteArray& needle);
    // Kills as soon as the server sends bytes that hold needle, before they reach the client.
    void killWhenServerSends(const QByteArray& needle);
    // Freezes as soon as a client sends bytes that hold needle (within one read), holding those
    // bytes too: a job frozen at a statement of its own choosing. Set it before they are sent.
    void freezeWhenClientSends(const QByteArray& needle);
    // The bytes the server has sent through the proxy so far, on all its connections.
    qint64 bytesFromServer() const { return fromServer_; }

private:
    void pump();
    void forward(int client, int server, bool held);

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
    QByteArray freezeNeedle_;  // from a client
    std::atomic<bool> holdNew_{false};
    std::atomic<bool> stop_{false};
    std::atomic<qint64> held_{0};
    std::thread thread_;
};

// Thaws proxy after the given time unless the object has gone first: a test whose window should
// not wait on a frozen server then fails on what it sees instead of hanging.
class ThawLater {
public:
    ThawLater(FreezingProxy& proxy, int ms) : thread_([this, &proxy, ms] {
        for (int waited = 0; waited < ms && !over_; waited += 100) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        proxy.thaw();
    }) {}
    ~ThawLater() {
        over_ = true;
        thread_.join();
    }
    ThawLater(const ThawLater&) = delete;
    ThawLater& operator=(const ThawLater&) = delete;

private:
    std::atomic<bool> over_{false};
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
