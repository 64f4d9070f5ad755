// The rules of connecting that need no window: reading the fields, the tunnel's local port, the
// hosts of this machine, what ssh is asking, and the connection monitor's ticks.
#include "connection/connectionrules.h"
#include "connection/sshoutput.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace varo;

TEST(ConnectionFields, LeadingNumber) {
    const std::vector<std::pair<QString, qint32>> cases = {
        {"3306", 3306},         {"3306abc", 3306},     {"", 0},
        {"abc", 0},             {"abc3306", 0},        {" 3306", 3306},
        {"33 06", 33},          {"-1", -1},            {"+22", 22},
        {"99999999999", std::numeric_limits<qint32>::max()},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(leadingNumber(text), value) << text.toStdString();
}

// The port is the field's leading number, and only a number that is a port connects: a text
// with none would become 0, for which the connector picks a port of its own.
TEST(ConnectionFields, PortFieldMustGiveAPort) {
    for (const QString ok : {"3306", "3306abc", " 3306", "1", "65535", "+22"})
        EXPECT_TRUE(portRefusal(ok).isEmpty()) << ok.toStdString();
    for (const QString bad : {"abc", "", "0", "-1", "-3306", "65536", "99999999999", "abc3306"})
        EXPECT_EQ(portRefusal(bad), "The port must be a number from 1 to 65535.") << bad.toStdString();
}

TEST(ConnectionFields, LocalhostBecomesTheLoopbackAddress) {
    EXPECT_EQ(serverHost("localhost"), "127.0.0.1");
    EXPECT_EQ(serverHost("LocalHost"), "127.0.0.1");
    // A blank around the name makes it another name.
    EXPECT_EQ(serverHost(" localhost"), " localhost");
    EXPECT_EQ(serverHost("localhost "), "localhost ");
    EXPECT_EQ(serverHost("db.example.org"), "db.example.org");

    EXPECT_TRUE(isThisMachine("LOCALHOST"));
    EXPECT_TRUE(isThisMachine("127.0.0.1"));
    EXPECT_FALSE(isThisMachine("127.0.0.2"));
    EXPECT_FALSE(isThisMachine("::1"));
    EXPECT_FALSE(isThisMachine(""));
}

TEST(ConnectionFields, TunnelPortIsTheLowestThatNoWindowHolds) {
    EXPECT_EQ(firstFreeTunnelPort({}), 3307);
    EXPECT_EQ(firstFreeTunnelPort({3307, 3308}), 3309);
    EXPECT_EQ(firstFreeTunnelPort({3308}), 3307);
    // Windows connected directly hold 0 and block nothing.
    EXPECT_EQ(firstFreeTunnelPort({0, 0}), 3307);
    EXPECT_EQ(firstFreeTunnelPort({3309, 3307, 0, 3308}), 3310);
}

TEST(ConnectionFields, ADashLeadingSshNameIsRefused) {
    EXPECT_TRUE(tunnelRefusal("admin", "ssh.example.org").isEmpty());
    EXPECT_TRUE(tunnelRefusal("a-b", "host-1").isEmpty());
    EXPECT_FALSE(tunnelRefusal("admin", "-oProxyCommand=touch /tmp/x").isEmpty());
    EXPECT_FALSE(tunnelRefusal("-lroot", "host").isEmpty());
    EXPECT_TRUE(tunnelRefusal("admin", "-oProxyCommand=x").contains("SSH host"));
}

TEST(ConnectionFields, ApplicationVersionNumber) {
    EXPECT_EQ(applicationVersionNumber("2.0.4"), 204);
    EXPECT_EQ(applicationVersionNumber("1.10.2"), 1102);
    EXPECT_EQ(applicationVersionNumber("2.1.0"), 210);
    EXPECT_EQ(applicationVersionNumber("2.0.3"), 203);
    EXPECT_EQ(applicationVersionNumber(""), 0);
}

// ---- What ssh is asking ------------------------------------------------------------------------

TEST(SshOutputTest, Classification) {
    struct Case {
        const char* output;
        SshOutput kind;
    };
    const Case cases[] = {
        // Today's host-key question, as ssh writes it, and its older forms.
        {"\rThe authenticity of host '[127.0.0.1]:2299 ([127.0.0.1]:2299)' can't be established.\r\n"
         "ED25519 key fingerprint is SHA256:hm+gVtNXnKJq.\r\nThis key is not known by any other names.\r\n"
         "Are you sure you want to continue connecting (yes/no/[fingerprint])? ",
         SshOutput::HostKeyQuestion},
        {"Are you sure you want to continue connecting (yes/no)? ", SshOutput::HostKeyQuestion},
        {"Are you sure you want to continue connecting (YES,NO)?", SshOutput::HostKeyQuestion},
        // A host-key question that mentions a password is still the host-key question.
        {"Your password is needed later.\r\nAre you sure you want to continue connecting (yes/no)? ",
         SshOutput::HostKeyQuestion},
        // Password prompts, in any case, with or without the trailing blank.
        {"varo@db.example.org's password: ", SshOutput::PasswordPrompt},
        {"Password:", SshOutput::PasswordPrompt},
        {"(varo@db) Password: ", SshOutput::PasswordPrompt},
        {"Permission denied, please try again.\r\nvaro@db's password: ", SshOutput::PasswordPrompt},
        // A banner that talks about passwords is no prompt; the prompt after it is.
        {"Authorized use only. Your password is logged.\r\n\r", SshOutput::Other},
        {"Authorized use only. Your password is logged.\r\n\rvaro@db's password: ", SshOutput::PasswordPrompt},
        {"Change your password: it expires soon\r\n", SshOutput::Other},
        // A prompt whose line has ended has been answered.
        {"varo@db's password: \r\n", SshOutput::Other},
        // A prompt and a busy port at once: the prompt is answered first.
        {"bind [127.0.0.1]:3307: Address already in use\r\nvaro@db's password: ", SshOutput::PasswordPrompt},
        {"bind [127.0.0.1]:3307: Address already in use\r\nchannel_setup_fwd_listener_tcpip: cannot listen to "
         "port: 3307\r\nCould not request local forwarding.\r\n$ ",
         SshOutput::AddressInUse},
        {"varo@db: Permission denied (publickey,password).\r\n", SshOutput::AuthRefused},
        {"ssh: Could not resolve hostname nowhere.invalid: Name or service not known\r\n", SshOutput::Other},
        {"Warning: Permanently added '[127.0.0.1]:2299' (ED25519) to the list of known hosts.\r\r\n",
         SshOutput::Other},
        {"$ ", SshOutput::Other},
        {"", SshOutput::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifySshOutput(QString::fromUtf8(c.output)), c.kind) << c.output;
}

TEST(SshOutputTest, OpenLine) {
    EXPECT_EQ(openLine("a\r\nb's password:  "), "b's password:");
    EXPECT_EQ(openLine("a\r\n"), "");
    EXPECT_EQ(openLine("$ "), "$");
    EXPECT_EQ(openLine(""), "");
}

// ---- The connection monitor --------------------------------------------------------------------

namespace {
// Runs the monitor's decisions over a number of ticks on a connection that stays as `up` says,
// and returns the ticks (counted from 1) on which it connected again.
std::vector<int> reopenTicks(int ticks, bool up) {
    std::vector<int> reopened;
    bool netconnected = true;
    qint32 count = 0;
    for (int t = 1; t <= ticks; ++t) {
        const MonitorTick tick = monitorTick(true, "db.example.org", true, netconnected, count);
        count = tick.count;
        if (tick.action == MonitorTick::Action::Reopen) {
            reopened.push_back(t);
            netconnected = up;
        }
    }
    return reopened;
}
} // namespace

TEST(ConnectionMonitor, AHealthyRemoteConnectionIsReopenedOnThe31stTickThenEvery30th) {
    EXPECT_EQ(reopenTicks(100, true), (std::vector<int>{31, 61, 91}));
}

TEST(ConnectionMonitor, ADroppedRemoteConnectionIsTriedOnEveryTick) {
    // Up until the first re-open fails; from then on every tick tries again.
    const std::vector<int> ticks = reopenTicks(35, false);
    EXPECT_EQ(ticks, (std::vector<int>{31, 32, 33, 34, 35}));
    // The counter is not reset while the connection is down.
    const MonitorTick down = monitorTick(true, "db.example.org", true, false, 17);
    EXPECT_EQ(down.action, MonitorTick::Action::Reopen);
    EXPECT_EQ(down.count, 17);
}

TEST(ConnectionMonitor, WhenItActs) {
    struct Case {
        bool hasConnection;
        const char* host;
        bool network;
        bool netconnected;
        qint32 count;
        MonitorTick::Action action;
        qint32 countAfter;
    };
    using A = MonitorTick::Action;
    const Case cases[] = {
        {false, "db.example.org", true, true, 0, A::None, 0},
        // A server on this machine, or a tunnel's local end: never touched, whatever the network.
        {true, "127.0.0.1", false, true, 5, A::None, 5},
        {true, "LocalHost", true, false, 5, A::None, 5},
        {true, "db.example.org", false, true, 5, A::MarkDown, 5},
        {true, "db.example.org", false, false, 5, A::MarkDown, 5},
        {true, "db.example.org", true, true, 0, A::Count, 1},
        {true, "db.example.org", true, true, 29, A::Count, 30},
        {true, "db.example.org", true, true, 30, A::Reopen, 1},
        {true, "db.example.org", true, false, 3, A::Reopen, 3},
    };
    for (const Case& c : cases) {
        const MonitorTick tick = monitorTick(c.hasConnection, c.host, c.network, c.netconnected, c.count);
        EXPECT_EQ(tick.action, c.action) << c.host << " network " << c.network << " count " << c.count;
        EXPECT_EQ(tick.count, c.countAfter) << c.host << " count " << c.count;
    }
}

TEST(ConnectionMonitor, ReconnectPath) {
    using P = ReconnectPath;
    // A server on this machine reached directly needs no network.
    EXPECT_EQ(reconnectPath(false, "127.0.0.1", false), P::ReopenLocal);
    EXPECT_EQ(reconnectPath(true, "localhost", false), P::ReopenLocal);
    EXPECT_EQ(reconnectPath(true, "127.0.0.1", true), P::RestartTunnel);
    EXPECT_EQ(reconnectPath(false, "127.0.0.1", true, "gate.example.org"), P::NoNetwork);
    EXPECT_EQ(reconnectPath(false, "127.0.0.1", true, "localhost"), P::RestartTunnel);
    EXPECT_EQ(reconnectPath(true, "db.example.org", false), P::ReopenRemote);
    EXPECT_EQ(reconnectPath(false, "db.example.org", false), P::NoNetwork);
}
