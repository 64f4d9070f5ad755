#pragma once
// The small rules of connecting that need no window: how the typed fields become connection
// parameters, which local port a new tunnel takes, which hosts count as this machine, and what
// the periodic connection check and "Active reconnect" do for a window in a given state.
#include <QList>
#include <QString>

namespace varo {

// The number at the start of text, as the port fields are read: leading blanks are skipped, a
// sign is taken, then digits up to the first non-digit ("3306abc" is 3306). 0 when text has no
// leading number; a value beyond the 32-bit range is cut to its limit.
qint32 leadingNumber(const QString& text);

// Why the text of a port field is refused, or empty when it gives a port: its leading number
// (as above, so "3306abc" is 3306) must be from 1 to 65535. A text with no number would
// otherwise become 0, and the connector would go to a default port of its own.
QString portRefusal(const QString& text);

// "localhost" or "127.0.0.1", ignoring case, and nothing else: a blank around the name makes
// it another name.
bool isThisMachine(const QString& host);

// The host a connection is opened with: "127.0.0.1" for "localhost" in any case, else as typed.
QString serverHost(const QString& typedHost);

// The lowest port from first upward that none of held is.
int firstFreeTunnelPort(const QList<int>& held, int first = 3307);

// Why a tunnel with this SSH user and host is refused, or empty when it may start. ssh would
// read a name that begins with "-" as an option in places the program does not control (its
// configuration's %h and %r), so such a name is never handed to it.
QString tunnelRefusal(const QString& sshUser, const QString& sshHost);

// The application's version as one number: major, minor and bug-fix numbers written one after
// the other ("2.0.4" is 204, "1.10.2" is 1102). 0 when the text has no leading number.
qint64 applicationVersionNumber(const QString& versionText);
// Choosing a favourite fills the SSH fields from this version number on.
inline constexpr qint64 kFirstVersionWithSSHFields = 204;

// One tick of the connection monitor, decided from the window's state.
struct MonitorTick {
    enum class Action {
        None,      // the window is left alone (no connection, or a host on this machine)
        MarkDown,  // no network: close the connection and show it down
        Count,     // the connection is believed up: only the counter moves
        Reopen,    // connect again; success shows it up, failure down
    };
    Action action = Action::None;
    qint32 count = 0;          // the counter after this tick
    bool pollShell = false;    // let the window's ssh shell deliver waiting output first
};
// The monitor acts only for a connection to another machine: there it counts 30 healthy ticks
// between re-opens and re-opens at once while the connection is down.
MonitorTick monitorTick(bool hasConnection, const QString& connectionHost, bool networkUp,
                        bool netconnected, qint32 persistenttimercount);

// What "Active reconnect" does for a window.
enum class ReconnectPath {
    NoNetwork,      // say so and do nothing
    RestartTunnel,  // a new ssh for the window's tunnel, then connect through it
    ReopenLocal,    // connect the existing connection again (a server on this machine)
    ReopenRemote,   // a new connection to the remote host
};
// Only a window whose connection was made through its tunnel restarts a tunnel. A server on this
// machine reached directly, or a tunnel to this machine, needs no network; everything else does.
ReconnectPath reconnectPath(bool networkUp, const QString& dbhost, bool connectedOverTunnel,
                            const QString& sshHost = {});

// Whether the system has a network connection: some interface other than the loopback is up,
// running and has an address.
bool systemNetworkIsConnected();

} // namespace varo
