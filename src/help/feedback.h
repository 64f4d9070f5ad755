#pragma once
// Bug reports and feature requests: the rows they send and the feedback server they go to.
// A submission opens a connection of its own to that server, inserts one row and lets the
// connection go; no main window's connection is involved.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace varo {

// The feedback server's settings. They are kept out of the preferences file and the Preferences
// window, and never shown: a failed connect names neither the host nor the account.
struct FeedbackSettings {
    QString feedbackhost;
    int feedbackport = 3306;
    QString feedbackdatabase = QStringLiteral("zunkvas_KXSite");
    QString feedbackuser = QStringLiteral("kxakdgpoa");
    QString feedbackpassword;
};
extern FeedbackSettings FeedbackModule;

class SecretStore;
// Where an installation sets the feedback server: "VaroMySQL-feedback.conf" beside the preferences
// file, lines "host=", "port=", "database=" and "user="; a setting it does not name keeps its
// default. The password is never in a file: it is the secret store's "feedback.password".
QString feedbackSettingsPath();
FeedbackSettings readFeedbackSettings(const QString& path, SecretStore& store, FeedbackSettings defaults = {});

// The version as the reports give it: major, ".", then minor and bug run together ("2.0.4"
// gives "2.04"). Missing parts count as 0.
QString feedbackVersionText(const QString& applicationVersion);

// A picture file (JPEG bytes) as the reports carry it: standard Base64 with "=" padding and a
// carriage return after every 72 characters, also after a last line of exactly 72.
QByteArray reportBase64(QByteArrayView bytes);

struct BugReportAnswers {
    QString whatwindow, whataction, whatsequence, whatresult, email;
    QByteArray thumbnail1, thumbnail2, thumbnail3;
};
// The twelve columns of a `bugreports` row, in their order.
DatabaseRecord bugReportRecord(const BugReportAnswers& answers, const QDate& date, const QString& applicationVersion);
// The six columns of a `featreqs` row, in their order.
DatabaseRecord featureRequestRecord(const QString& description, const QString& email, const QDate& date,
                                    const QString& applicationVersion);

enum class FeedbackResult { Sent, NoConnection, TooLarge, Refused };
// Connects to the feedback server (TLS when it offers it) and inserts record into table. A row
// larger than the server's max_allowed_packet is not sent (TooLarge), so a report never ends in
// the server's packet error.
FeedbackResult submitFeedback(const QString& table, const DatabaseRecord& record, const FeedbackSettings& settings);

} // namespace varo
