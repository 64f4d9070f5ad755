/*
 * Runs a proxy and a fake server on the loopback, both on ports the system picks. The proxy's
 * pump() accepts clients, opens a matching connection to the target and gives each pair to a
 * thread in forward(), which copies bytes both ways. The test's thread steers those threads
 * through atomic flags, and through needles guarded by a mutex. The loops wait in short polls so
 * that they soon notice a changed flag. Each destructor raises stop_, joins its thread and only
 * then closes the listener that thread uses.
 */
#include "support/loopback.h"

#include "support/sandbox.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace varo::test {

namespace {

// The zeroed address asks for port 0, so the system picks a free one and getsockname() reads back
// which. Parallel tests thus don't collide. The caller owns the returned descriptor.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot make a socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on the loopback");
    }
    port = ntohs(a.sin_port);
    return fd;
}

// inet_pton() takes only a dotted IPv4 address and looks up no names, so a host name gives -1.
// That is why the proxy's constructor turns "localhost" into 127.0.0.1.
int connectTo(const QByteArray& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    if (::inet_pton(AF_INET, host.constData(), &a.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that
        // has gone into an error return instead of a SIGPIPE that would end the test program.
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// Waits up to ms for fd to be readable; false when the wait ran out.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

} // namespace

FreezingProxy::FreezingProxy(const QString& targetHost, int targetPort)
    : targetHost_(targetHost == QLatin1String("localhost") ? QByteArray("127.0.0.1") : targetHost.toLatin1()),
      targetPort_(targetPort) {
    // The port is known before the constructor returns, and the thread starts only once the
    // listener it polls exists.
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { pump(); });
}

FreezingProxy::~FreezingProxy() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

void FreezingProxy::killWhenClientSends(const QByteArray& needle) {
    std::lock_guard lock(needleLock_);
    needle_ = needle;
}

void FreezingProxy::freezeWhenClientSends(const QByteArray& needle) {
    std::lock_guard lock(needleLock_);
    freezeNeedle_ = needle;
}

void FreezingProxy::killWhenServerSends(const QByteArray& needle) {
    std::lock_guard lock(needleLock_);
    serverNeedle_ = needle;
}

void FreezingProxy::pump() {
    // Each connection is pumped by a thread of its own, so one whose reader has stopped reading
    // (a client waiting for a statement on another connection) holds up no other.
    std::vector<std::thread> pumps;
    while (!stop_) {
        // The timeout bounds how long a raised stop_ can go unnoticed while no client comes.
        if (!readable(listener_, 20)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A killed proxy still accepts, so a client sees its connection made and then cut, not
        // refused.
        if (killed_) {
            ::close(client);
            continue;
        }
        const int server = connectTo(targetHost_, targetPort_);
        if (server < 0) {
            ::close(client);
            continue;
        }
        // held is copied here, so a later holdNewConnections() leaves this connection running.
        pumps.emplace_back([this, client, server, held = bool(holdNew_)] { forward(client, server, held); });
    }
    for (std::thread& t : pumps) t.join();
}

void FreezingProxy::forward(int client, int server, bool held) {
    std::vector<char> buffer(64 * 1024);
    QByteArray tail[2];  // the last bytes from each side, for a needle split between reads
    QByteArray pending;  // a client's bytes read as the proxy froze on them, sent at the thaw
    // Sends all of n bytes unless the proxy is killed or stopped meanwhile.
    const auto sendAll = [&](int fd, const char* data, size_t n) {
        while (n > 0) {
            if (killed_ || stop_) return false;
            // MSG_DONTWAIT keeps a full socket buffer from blocking the thread. It polls for 20 ms
            // instead and looks at killed_ and stop_ again.
            const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd, POLLOUT, 0};
                (void)::poll(&p, 1, 20);
                continue;
            }
            if (w <= 0) return false;
            data += w;
            n -= size_t(w);
        }
        return true;
    };
    bool open = true;
    qint64 counted = 0;  // what this connection adds to held_ now
    // held_ is a sum over all connections, so each adds just its change: going from 100 to 150
    // bytes adds 50, and then to 0 takes off 150.
    const auto count = [&](qint64 n) {
        held_ += n - counted;
        counted = n;
    };
    while (open && !stop_ && !killed_) {
        // Once released by thaw(), a connection isn't held again by a later holdNewConnections();
        // freeze() still stops it.
        if (held && !holdNew_) held = false;
        if (frozen_ || held) {
            qint64 waiting = 0;
            for (const int fd : {client, server}) {
                int n = 0;
                // FIONREAD tells how many bytes wait in the socket without reading them. Those in
                // pending have already left the socket and are added separately.
                if (::ioctl(fd, FIONREAD, &n) == 0) waiting += n;
            }
            waiting += pending.size();
            count(waiting);
            (void)::poll(nullptr, 0, 20);
            continue;
        }
        count(0);
        // Bytes kept at the freeze go out before anything newer is read from the client, or the
        // server would get them out of order.
        if (!pending.isEmpty()) {
            open = sendAll(server, pending.constData(), size_t(pending.size()));
            pending.clear();
            continue;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, 20) <= 0) continue;
        for (int side = 0; side < 2 && open; ++side) {
            // A hangup or error must reach recv() too: its result of 0 or less is what ends the
            // connection.
            if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int from = side == 0 ? client : server;
            const int to = side == 0 ? server : client;
            const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
            if (n > 0 && !killed_) {
                std::lock_guard lock(needleLock_);
                const QByteArray& needle = side == 0 ? needle_ : serverNeedle_;
                if (!needle.isEmpty()) {
                    const QByteArray seen = tail[side] + QByteArray(buffer.data(), qsizetype(n));
                    if (seen.contains(needle)) killed_ = true;
                    // Keeps one byte less than the needle. For "COMMIT" that is 5 bytes, so "COM"
                    // in one read and "MIT" in the next still match, while the kept part alone can
                    // never be a whole match.
                    tail[side] = seen.right(needle.size() - 1);
                }
                if (side == 0 && !freezeNeedle_.isEmpty() && QByteArrayView(buffer.data(), n).contains(freezeNeedle_)) {
                    // Clearing the needle makes it work once. frozen_ then stops the proxy's other
                    // connections as well, and the bytes stay in pending, unsent.
                    freezeNeedle_.clear();
                    frozen_ = true;
                    pending = QByteArray(buffer.data(), qsizetype(n));
                    break;
                }
            }
            // killed_ is tested before sendAll(), so bytes that triggered a kill aren't passed on.
            open = n > 0 && !killed_ && sendAll(to, buffer.data(), size_t(n));
            if (open && side == 1) fromServer_ += n;
        }
    }
    count(0);
    ::close(client);
    ::close(server);
}

ServerPtr connectThrough(const FreezingProxy& proxy, const QString& database) {
    const SandboxSettings s = SandboxSettings::fromEnvironment();
    ServerPtr db = MySQLCommunityServer::create();
    // A numeric address, since MySQL client libraries take "localhost" to mean the Unix socket,
    // which would bypass the proxy.
    db->Host = QStringLiteral("127.0.0.1");
    db->Port = proxy.port();
    db->UserName = s.user;
    db->Password = s.password;
    db->DatabaseName = database;
    if (!db->Connect()) throw std::runtime_error(("cannot connect through the proxy: " + db->ErrorMessage()).toStdString());
    return db;
}

GreetingServer::GreetingServer(const QByteArray& plugin) : plugin_(plugin) {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

GreetingServer::~GreetingServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

void GreetingServer::serve() {
    // Protocol 41 with plugin authentication: the client then loads the plugin the greeting names.
    const quint32 caps = 0x1 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x80000;
    QByteArray body;
    body += char(10);
    // The length is given because a plain string argument would stop before the NUL: 22 characters
    // and the NUL make 23.
    body += QByteArray("5.5.5-10.11.0-greeting", 23);  // with its NUL
    body += QByteArray("\x07\x00\x00\x00", 4);         // connection id
    body += "abcdefgh";
    body += char(0);
    // The flags travel as two separate halves, low byte first: 0xA209 here as 09 A2, and 0x000A
    // further down as 0A 00.
    body += char(caps & 0xff);
    body += char((caps >> 8) & 0xff);
    body += char(33);                          // utf8
    body += QByteArray("\x02\x00", 2);         // status: autocommit
    body += char((caps >> 16) & 0xff);
    body += char((caps >> 24) & 0xff);
    // 8 bytes above and 13 below, the closing NUL included.
    body += char(21);                          // length of the scramble
    body += QByteArray(10, '\0');
    body += QByteArray("ijklmnopqrst", 13);    // the scramble's rest, with its NUL
    body += plugin_;
    body += char(0);
    QByteArray packet;
    // Three bytes of body length, lowest first, without this header. A 6-letter plugin name makes
    // a body of 75 bytes, sent as 4B 00 00.
    packet += char(body.size() & 0xff);
    packet += char((body.size() >> 8) & 0xff);
    packet += char((body.size() >> 16) & 0xff);
    packet += char(0);  // sequence number
    packet += body;
    while (!stop_) {
        if (!readable(listener_, 20)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Waits for the answer and reads it before closing, because closing a socket with unread
        // data can reset the connection and lose the greeting. Clients are served one at a time,
        // and this wait doesn't watch stop_, so the destructor may take up to two seconds.
        if (writeAll(client, packet.constData(), size_t(packet.size())) && readable(client, 2000)) {
            char answer[4096];
            (void)::recv(client, answer, sizeof answer, 0);
        }
        ::close(client);
    }
}

} // namespace varo::test
