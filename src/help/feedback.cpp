/*
 * Turns a bug report or a feature request into a database record and inserts it into a table on a
 * MySQL server. The connection settings come from a key=value file laid over the caller's
 * defaults, with the password taken from the secret store. The record builders only fill columns;
 * submitFeedback does the network work, opening its own connection for each call and reporting the
 * outcome as a FeedbackResult.
 */
#include "help/feedback.h"

#include "app/datemodule.h"
#include "platform/secretstore.h"

#include <QFile>
#include <QStandardPaths>

#include <QStringList>

namespace varo {

FeedbackSettings FeedbackModule;

// Empty when the platform names no config folder; readFeedbackSettings then skips the file.
QString feedbackSettingsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/VaroMySQL-feedback.conf");
}

// What comes in as settings serves as the defaults: a key the file leaves out keeps its value, and
// a repeated key takes the last one. The store is asked for the password even when the file can't
// be opened.
FeedbackSettings readFeedbackSettings(const QString& path, SecretStore& store, FeedbackSettings settings) {
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Drops comments, lines without "=" and lines with nothing before it. Only the first
            // "=" splits, so "user=a=b" gives the value "a=b".
            if (line.startsWith(QLatin1Char('#')) || eq <= 0) continue;
            const QString key = line.left(eq).trimmed().toLower();
            const QString value = line.mid(eq + 1).trimmed();
            if (key == QLatin1String("host")) settings.feedbackhost = value;
            else if (key == QLatin1String("database")) settings.feedbackdatabase = value;
            else if (key == QLatin1String("user")) settings.feedbackuser = value;
            else if (key == QLatin1String("port")) {
                bool ok = false;
                const int port = value.toInt(&ok);
                // A port that is no number or out of range leaves the earlier one standing.
                if (ok && port > 0 && port <= 65535) settings.feedbackport = port;
            }
        }
    }
    if (const std::optional<QString> password = store.read(QStringLiteral("feedback.password"))) settings.feedbackpassword = *password;
    return settings;
}

// Only the first dot survives: "1.2.3" gives "1.23", and "1.2" gives "1.20" because a part not
// given counts as 0.
QString feedbackVersionText(const QString& applicationVersion) {
    const QStringList parts = applicationVersion.split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return QString::number(part(0)) + QLatin1Char('.') + QString::number(part(1)) + QString::number(part(2));
}

// Breaks the base64 text into lines of 72 characters, each full line ending in a carriage return,
// the last one too if it is full. 54 bytes give 72 characters and one return; 55 give a second
// line of 4 without one.
QByteArray reportBase64(QByteArrayView bytes) {
    const QByteArray flat = QByteArray(bytes.data(), bytes.size()).toBase64();
    QByteArray out;
    out.reserve(flat.size() + flat.size() / 72 + 1);
    for (qsizetype i = 0; i < flat.size(); i += 72) {
        const qsizetype n = std::min<qsizetype>(72, flat.size() - i);
        out.append(flat.constData() + i, n);
        if (n == 72) out.append('\r');
    }
    return out;
}

namespace {

void text(DatabaseRecord& record, const char* column, const QString& value) { record.Column(column, value.toUtf8()); }

} // namespace

// The thumbnails go in as the bytes the answers hold, while the text columns are encoded as UTF-8.
DatabaseRecord bugReportRecord(const BugReportAnswers& a, const QDate& date, const QString& applicationVersion) {
    DatabaseRecord r;
    text(r, "date", DateModule::datetoworddate(date));
    text(r, "appname", QStringLiteral("VaroMySQL"));
    text(r, "appversion", feedbackVersionText(applicationVersion));
    text(r, "whatwindow", a.whatwindow);
    text(r, "whataction", a.whataction);
    text(r, "whatsequence", a.whatsequence);
    text(r, "whatresult", a.whatresult);
    r.Column("thumbnail1", a.thumbnail1);
    r.Column("thumbnail2", a.thumbnail2);
    r.Column("thumbnail3", a.thumbnail3);
    text(r, "email", a.email);
    text(r, "status", QStringLiteral("pending"));
    return r;
}

DatabaseRecord featureRequestRecord(const QString& description, const QString& email, const QDate& date,
                                    const QString& applicationVersion) {
    DatabaseRecord r;
    text(r, "date", DateModule::datetoworddate(date));
    text(r, "appname", QStringLiteral("VaroMySQL"));
    text(r, "appversion", feedbackVersionText(applicationVersion));
    text(r, "description", description);
    text(r, "email", email);
    text(r, "status", QStringLiteral("pending"));
    return r;
}

FeedbackResult submitFeedback(const QString& table, const DatabaseRecord& record, const FeedbackSettings& settings) {
    // Without a host the connector would go to this machine's own server instead.
    if (settings.feedbackhost.trimmed().isEmpty()) return FeedbackResult::NoConnection;
    ServerPtr server = MySQLCommunityServer::create();
    server->Host = settings.feedbackhost;
    server->DatabaseName = settings.feedbackdatabase;
    server->UserName = settings.feedbackuser;
    server->Password = settings.feedbackpassword;
    server->Port = settings.feedbackport;
    server->tlsWhenOffered = true;
    if (!server->Connect()) return FeedbackResult::NoConnection;

    // Every value may double when escaped; names and punctuation take the rest.
    qint64 statementBytes = 256;
    // A null value counts as size 0. A name of size 5 with a value of 100 adds 2 * 105 + 8 = 218.
    for (const auto& [name, value] : record.columns()) statementBytes += 2 * (name.size() + (value ? value->size() : 0)) + 8;
    const Outcome limit = server->run(QByteArrayView("SELECT @@max_allowed_packet"));
    // If the limit can't be read, the size check is skipped and the insert itself decides.
    if (limit && limit.records && limit.records->RecordCount() > 0) {
        limit.records->MoveFirst();
        const qint64 packet = limit.records->IdxField(1).IntegerValue();
        if (packet > 0 && statementBytes > packet) return FeedbackResult::TooLarge;
    }
    const Outcome inserted = server->InsertRecord(table, record);
    return inserted ? FeedbackResult::Sent : FeedbackResult::Refused;
}

} // namespace varo
