/*
 * Converts the help text between its file bytes and the two parallel lists of HelpTopics. Reading
 * appends topics and details independently, so a detail belongs to a topic by equal index alone,
 * and lines with none of the three prefixes are dropped. Writing walks the topics by that index
 * and turns the three-blank mark back into a subtopic line.
 */
#include "help/helptext.h"

namespace varo {

namespace {

bool startsWithPrefix(const QString& line, QLatin1String prefix) {
    return line.size() >= prefix.size() && QStringView(line).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isSubtopic(const QString& title) { return title.startsWith(QLatin1String("   ")); }

HelpTopics readHelpTopics(const QByteArray& text) {
    HelpTopics model;
    if (text.isEmpty()) return model;
    const QString all = QString::fromUtf8(text);
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (startsWithPrefix(line, QLatin1String("MAIN TOPIC:"))) {
            // The prefix has 11 characters and the cut is at 12, so "MAIN TOPIC: Setup" gives
            // "Setup" and "MAIN TOPIC:Setup" gives "etup".
            model.topics.append(line.mid(12));
        } else if (startsWithPrefix(line, QLatin1String("SUBTOPIC:"))) {
            model.topics.append(QStringLiteral("   ") + line.mid(10));
        } else if (startsWithPrefix(line, QLatin1String("DETAIL:"))) {
            QString detail = line.mid(8);
            detail.replace(QLatin1Char('|'), QLatin1Char('\r'));
            model.contents.append(detail);
        }
    }
    return model;
}

QByteArray writeHelpText(const HelpTopics& model, int* badTopic) {
    QStringList lines;
    for (qsizetype i = 0; i < model.topics.size(); ++i) {
        if (i >= model.contents.size()) {
            if (badTopic) *badTopic = int(i);
            return {};
        }
        const QString& title = model.topics[i];
        if (isSubtopic(title)) lines.append(QStringLiteral("SUBTOPIC: ") + title.trimmed());
        else lines.append(QStringLiteral("MAIN TOPIC: ") + title);
        QString detail = model.contents[i];
        detail.replace(QLatin1Char('\r'), QLatin1Char('|'));
        lines.append(QStringLiteral("DETAIL: ") + detail);
    }
    if (badTopic) *badTopic = -1;
    return lines.join(QLatin1Char('\n')).toUtf8();
}

bool revealsHelpEditor(const QString& userName, const QString& fragment) {
    // An empty fragment is ruled out first because contains() finds an empty string in any name.
    return !fragment.isEmpty() && userName.contains(fragment, Qt::CaseInsensitive);
}

} // namespace varo
