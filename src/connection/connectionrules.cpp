/*
 * Turns typed texts and a window's state into connection parameters, refusals and next steps.
 * Apart from systemNetworkIsConnected, which asks the operating system, the functions work from
 * their arguments alone and keep nothing, so the count that monitorTick returns has to be passed
 * in again on the next tick. Port and version parsing share leadingNumber; monitorTick and
 * reconnectPath share isThisMachine.
 */
#include "connection/connectionrules.h"

#include <QStringList>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <limits>

namespace varo {

qint32 leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // The negative range reaches one further, to -2147483648. Cutting after each digit keeps value
    // small enough that the next multiplication by 10 cannot overflow 64 bits, however long the
    // text: "99999999999" ends as 2147483647.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > limit) value = limit;
    }
    return qint32(negative ? -value : value);
}

QString portRefusal(const QString& text) {
    const qint32 port = leadingNumber(text);
    if (port >= 1 && port <= 65535) return {};
    return QStringLiteral("The port must be a number from 1 to 65535.");
}

bool isThisMachine(const QString& host) {
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host == QLatin1String("127.0.0.1");
}

QString serverHost(const QString& typedHost) {
    return typedHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1")
                                                                                 : typedHost;
}

int firstFreeTunnelPort(const QList<int>& held, int first) {
    // Only held is searched, so a port that another program has taken can still be returned. With
    // 3307 and 3308 held the result is 3309.
    int port = first;
    while (held.contains(port)) ++port;
    return port;
}

QString tunnelRefusal(const QString& sshUser, const QString& sshHost) {
    if (sshHost.startsWith(QLatin1Char('-')))
        return QStringLiteral("The SSH host may not begin with \"-\".");
    if (sshUser.startsWith(QLatin1Char('-')))
        return QStringLiteral("The SSH user may not begin with \"-\".");
    return {};
}

qint64 applicationVersionNumber(const QString& versionText) {
    const QStringList parts = versionText.split(QLatin1Char('.'));
    QString digits;
    // A missing part adds no digit, so "2.1" gives 21; a suffix is dropped, so "2.0.4b" gives 204.
    for (int i = 0; i < 3 && i < parts.size(); ++i) digits += QString::number(leadingNumber(parts[i]));
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

MonitorTick monitorTick(bool hasConnection, const QString& connectionHost, bool networkUp, bool netconnected,
                        qint32 persistenttimercount) {
    MonitorTick tick;
    tick.count = persistenttimercount;
    if (!hasConnection || isThisMachine(connectionHost)) return tick;
    if (!networkUp) {
        tick.action = MonitorTick::Action::MarkDown;
        return tick;
    }
    tick.pollShell = true;
    if (netconnected) {
        if (persistenttimercount < 30) {
            tick.action = MonitorTick::Action::Count;
            tick.count = persistenttimercount + 1;
            return tick;
        }
        // Count 29 goes to 30, and the next tick reopens and starts again from 1. While the
        // connection is down the count stays as it is and each tick reopens.
        tick.count = 1;
    }
    tick.action = MonitorTick::Action::Reopen;
    return tick;
}

ReconnectPath reconnectPath(bool networkUp, const QString& dbhost, bool connectedOverTunnel,
                            const QString& sshHost) {
    const bool local = isThisMachine(dbhost);
    // The cases that need no network must come before the test of networkUp. An empty sshHost is
    // not this machine, so that tunnel does need the network.
    if (local && !connectedOverTunnel) return ReconnectPath::ReopenLocal;
    if (local && isThisMachine(sshHost)) return ReconnectPath::RestartTunnel;
    if (!networkUp) return ReconnectPath::NoNetwork;
    return local ? ReconnectPath::RestartTunnel : ReconnectPath::ReopenRemote;
}

bool systemNetworkIsConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* a = list; a && !connected; a = a->ifa_next) {
        // An interface without an address can have a null ifa_addr, which must not be read for its
        // family.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        connected = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return connected;
}

} // namespace varo
