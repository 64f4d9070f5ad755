#include "importexport/dumpimport.h"

#include "importexport/dumpwriter.h"
#include "importexport/handoff.h"
#include "platform/cancelwatch.h"

#include <QFile>
#include <QStringList>

#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace varo {

namespace {

bool isblank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whether "--" followed by c starts a comment: a blank or a control character must follow.
bool endsdashes(char c) { return quint8(c) <= 32; }

} // namespace

void StatementCutter::feed(QByteArrayView bytes, const Sink& sink) {
    if (pending_.isEmpty()) {
        run(bytes, sink, false);
        return;
    }
    const QByteArray joined = pending_ + bytes.toByteArray();
    pending_.clear();
    run(joined, sink, false);
}

void StatementCutter::keep(const char* from, qsizetype bytes) {
    if (bytes <= 0) return;
    if (toolong_) return;
    if (limit_ > 0 && statement_.size() + bytes > limit_) {
        // Its beginning names it in the error list; the rest could never run. The bytes past the
        // limit are never kept, and the buffer that held the rest is let go.
        QByteArray head = statement_.first(std::min<qsizetype>(64, statement_.size()));
        head.append(from, std::min<qsizetype>(64 - head.size(), bytes));
        statement_ = std::move(head);
        toolong_ = true;
        return;
    }
    statement_.append(from, bytes);
}

void StatementCutter::run(QByteArrayView bytes, const Sink& sink, bool last) {
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    qsizetype span = 0;  // bytes from span up to the current one belong to the statement
    const auto keepupto = [&](qsizetype end) {
        if (end > span) keep(p + span, end - span);
        span = end;
    };
    // A byte whose meaning the next ones decide waits for them, unless the text ends here.
    const auto holdback = [&](qsizetype i, qsizetype needed) {
        if (last || i + needed < n) return false;
        keepupto(i);
        pending_ = QByteArray(p + i, n - i);
        n = i;
        span = i;
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        switch (state_) {
        case State::Single:
        case State::Double:
            if (escaped_) escaped_ = false;
            else if (c == '\\') escaped_ = true;
            else if (c == (state_ == State::Single ? '\'' : '"')) state_ = State::Normal;
            continue;
        case State::Name:
            if (c == '`') state_ = State::Normal;
            continue;
        case State::LineComment:
            if (c == '\n') {
                state_ = State::Normal;
                if (!keepcomment_) span = i + 1;
            }
            continue;
        case State::BlockComment:
            if (star_ && c == '/') {
                state_ = State::Normal;
                star_ = false;
                if (!keepcomment_) span = i + 1;
            } else {
                star_ = c == '*';
            }
            continue;
        case State::Normal:
            break;
        }
        if (!content_ && isblank(c)) {
            span = i + 1;
            continue;
        }
        // The text of an executable comment is SQL, as the server reads it: its quotes and
        // names hold their "*/" and ";" as they would outside it.
        if (executable_ && c == '*') {
            if (holdback(i, 1)) break;
            if (p[i + 1] == '/') {
                executable_ = false;
                ++i;
                continue;
            }
        }
        if (c == '-' && holdback(i, 2)) break;
        if (c == '#' || (c == '-' && i + 2 < n && p[i + 1] == '-' && endsdashes(p[i + 2]))) {
            keepcomment_ = content_;
            state_ = State::LineComment;
            continue;
        }
        if (c == '/' && holdback(i, 3)) break;
        if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            const bool executable = i + 2 < n && (p[i + 2] == '!' || (p[i + 2] == 'M' && i + 3 < n && p[i + 3] == '!'));
            if (executable && !executable_) {
                executable_ = true;
                content_ = true;
                ++i;
                continue;
            }
            keepcomment_ = content_;
            state_ = State::BlockComment;
            star_ = false;
            ++i;
            continue;
        }
        if (c == ';' && !executable_) {
            keepupto(i);
            span = i + 1;
            handover(sink);
            continue;
        }
        content_ = true;
        if (c == '\'') state_ = State::Single;
        else if (c == '"') state_ = State::Double;
        else if (c == '`') state_ = State::Name;
    }
    const bool droppedcomment = (state_ == State::LineComment || state_ == State::BlockComment) && !keepcomment_;
    if (droppedcomment || !content_) span = n;
    keepupto(n);
}

void StatementCutter::finish(const Sink& sink) {
    if (!pending_.isEmpty()) {
        const QByteArray rest = std::exchange(pending_, QByteArray());
        run(rest, sink, true);
    }
    if (content_) {
        unterminated_ = true;
        handover(sink);
        unterminated_ = false;
    }
    statement_.clear();
    state_ = State::Normal;
    escaped_ = star_ = keepcomment_ = content_ = executable_ = toolong_ = false;
}

void StatementCutter::handover(const Sink& sink) {
    qsizetype end = statement_.size();
    while (end > 0 && isblank(statement_.at(end - 1))) --end;
    statement_.truncate(end);
    if (content_ && !statement_.isEmpty()) sink(statement_);
    statement_.resize(0);
    content_ = false;
    executable_ = false;
    toolong_ = false;
}

QString dumperrorentry(qint64 number, QByteArrayView statement, const QString& message) {
    return QStringLiteral("Command # ") + QString::number(number) + QStringLiteral(": '") +
           QString::fromUtf8(statement.first(std::min<qsizetype>(48, statement.size()))) + QStringLiteral("...'  Detail: ") + message;
}

QByteArray dumpforoldserver(QByteArray statement, double versionasreal) {
    if (versionasreal >= 4.1) return statement;
    qsizetype start = 0;
    while (start < statement.size() && isblank(statement.at(start))) ++start;
    if (!statement.mid(start, 12).toUpper().startsWith("CREATE TABLE")) return statement;
    // Where the text is SQL rather than a string or a quoted name.
    std::vector<bool> code(size_t(statement.size()), false);
    char quote = 0;
    bool escaped = false;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const char c = statement.at(i);
        if (quote) {
            if (escaped) escaped = false;
            else if (c == '\\' && quote != '`') escaped = true;
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') quote = c;
        else code[size_t(i)] = true;
    }
    for (const char* phrase : {"default current_timestamp", "on update current_timestamp"}) {
        const QByteArray lower = statement.toLower();
        const qsizetype length = qsizetype(qstrlen(phrase));
        for (qsizetype at = lower.indexOf(phrase); at >= 0; at = lower.indexOf(phrase, at + 1)) {
            if (!code[size_t(at)]) continue;
            statement.remove(at, length);
            code.erase(code.begin() + at, code.begin() + at + length);
            break;
        }
    }
    return statement;
}

bool dumpwrittenhere(QByteArrayView head) {
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    const QByteArrayView first(kDumpFirstLine);
    if (!head.startsWith(first)) return false;
    const QByteArrayView rest = head.sliced(first.size());
    return rest.isEmpty() || rest.startsWith('\n') || rest.startsWith("\r\n");
}

QByteArray dumpcharacterset(QByteArrayView head) {
    static constexpr QByteArrayView key("# Character Set: ");
    for (const QByteArrayView line : QByteArray(head.toByteArray()).split('\n')) {
        const QByteArrayView l = line.trimmed();
        if (l.startsWith(key)) {
            const QByteArray name = l.sliced(key.size()).trimmed().toByteArray();
            for (char c : name)
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return {};
            return name;
        }
        if (!l.isEmpty() && !l.startsWith('#')) break;
    }
    return {};
}

namespace {

// The session's settings that the import changes, and how to put them back.
struct SessionSettings {
    QByteArray characterset;
    QByteArray sqlmode;
    QByteArray foreignkeys;
    QByteArray timezone;
    bool read = false;
};

QByteArray cell(const Outcome& o, int column) {
    if (!o.ok || !o.records || o.records->RecordCount() == 0 || o.records->rows().isNull(0, column)) return {};
    return o.records->rows().cell(0, column).toByteArray();
}

SessionSettings readsession(MySQLCommunityServer& db) {
    SessionSettings s;
    const Outcome o = db.run(QByteArrayView("SELECT @@SESSION.sql_mode, @@SESSION.foreign_key_checks, @@SESSION.time_zone"));
    s.read = o.ok && o.records && o.records->RecordCount() == 1;
    s.sqlmode = cell(o, 0);
    s.foreignkeys = cell(o, 1);
    s.timezone = cell(o, 2);
    s.characterset = db.sessionCharacterSet();
    return s;
}

// The session as the dump wants it. The outcome of each setting is left unread: a server that
// refuses one runs the statements as they come, and their failures are listed.
void setsession(MySQLCommunityServer& db, const SessionSettings& before, const QByteArray& characterset, bool ownfile) {
    if (!characterset.isEmpty()) (void)db.setCharacterSet(characterset);
    QStringList modes;
    if (ownfile) {
        // The writer's own mode: what its server held (a date of zeros, say) goes back in, as it
        // was read, whatever strictness the importing session has by default.
        modes << QStringLiteral("NO_AUTO_VALUE_ON_ZERO");
    } else {
        for (const QString& m : QString::fromUtf8(before.sqlmode).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (m != QLatin1String("NO_BACKSLASH_ESCAPES") && m != QLatin1String("ANSI_QUOTES") && m != QLatin1String("ANSI"))
                modes << m;
        if (!modes.contains(QLatin1String("NO_AUTO_VALUE_ON_ZERO"))) modes << QStringLiteral("NO_AUTO_VALUE_ON_ZERO");
    }
    QByteArray set = "SET SESSION sql_mode = " + db.quoteString(modes.join(QLatin1Char(','))) + ", SESSION foreign_key_checks = 0";
    if (ownfile) set += ", SESSION time_zone = '+00:00'";
    (void)db.run(QByteArrayView(set));
}

// A line of the mariadb and mysql clients that changes the statement delimiter: the server
// knows no such statement, and the text after it (a routine's body) would be cut at its inner
// ";" into statements of their own.
bool changesdelimiter(QByteArrayView statement) {
    static constexpr QByteArrayView word("delimiter");
    if (statement.size() < word.size() || statement.first(word.size()).toByteArray().toLower() != word) return false;
    return statement.size() == word.size() || isblank(statement.at(word.size()));
}

qint64 firstnumber(const Outcome& o) {
    const QByteArray v = cell(o, 0);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : 0;
}

void restoresession(MySQLCommunityServer& db, const SessionSettings& before) {
    if (!before.characterset.isEmpty() && before.characterset != db.sessionCharacterSet())
        (void)db.setCharacterSet(before.characterset);
    if (!before.read) return;
    (void)db.run(QByteArrayView("SET SESSION sql_mode = " + db.quoteString(QByteArrayView(before.sqlmode)) +
                                ", SESSION foreign_key_checks = " + (before.foreignkeys.isEmpty() ? QByteArray("1") : before.foreignkeys) +
                                ", SESSION time_zone = " + db.quoteString(QByteArrayView(before.timezone))));
}

// A statement cut from the file, on its way to the thread that runs it.
struct CutStatement {
    enum class Kind { Run, TooLong, Unreadable, Incomplete };
    QByteArray statement;  // for Unreadable, the reason
    Kind kind = Kind::Run;
};

// Where a run that stopped at a statement had got to.
QString stoppedafter(qint64 lastran, const QByteArray& beginning) {
    if (lastran == 0) return QStringLiteral("No statement had run; nothing after this one ran.");
    return QStringLiteral("Command # %1 ('%2...') was the last one that ran; nothing after this one ran.")
        .arg(lastran)
        .arg(QString::fromUtf8(beginning));
}

constexpr qsizetype kTailBytes = 1024;

// Whether the file's last line is the mark the writer leaves when its run was cancelled.
bool endsascancelleddump(QByteArrayView tail) {
    const QByteArrayView text = tail.trimmed();
    const qsizetype at = text.lastIndexOf('\n');
    return text.sliced(at + 1).startsWith(QByteArrayView(kDumpCancelledLine));
}

bool serverwentaway(const Outcome& o) {
    return o.errorCode == 2006 || o.errorCode == 2013 || o.errorText.contains(QLatin1String("server has gone away"), Qt::CaseInsensitive);
}

} // namespace

ImportResult importvarodump(MySQLCommunityServer& db, const QString& path, double versionasreal, JobProgress& progress) {
    ImportResult result;
    progress.setStatus(QStringLiteral("Reading file..."));
    progress.setBarVisible(true);
    progress.setMaximum(0);
    progress.setValue(0);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.openfailure = QStringLiteral("Could not read the file %1: %2").arg(path, file.errorString());
        return result;
    }
    result.opened = true;
    // A byte-order mark is no part of the first statement (editors on some systems write one).
    if (file.peek(3) == QByteArrayView("\xEF\xBB\xBF")) file.skip(3);
    const QByteArray characterset = dumpcharacterset(file.peek(4096));
    // Every statement this program writes ends with ";": a dump of its own that stops inside one
    // was cut short. Any other file's last statement may end without one, and runs.
    const bool writtenhere = dumpwrittenhere(file.peek(64));

    // A statement or a connect waiting on a server that stopped answering is cut at a cancel.
    CancelWatch watch([&progress] { return progress.cancelRequested(); });
    watch.watch(db.shared_from_this());
    if ((!db.isConnected() || !db.ping()) && (watch.fired() || !db.Connect())) {
        if (watch.fired()) {
            result.cancelled = true;
            result.connectfailure = CancelWatch::stoppedText(QStringLiteral("import")) + QStringLiteral(" Nothing was imported.");
        } else {
            result.connectfailure = db.ErrorMessage();
        }
        return result;
    }
    const SessionSettings before = readsession(db);
    setsession(db, before, characterset, !characterset.isEmpty());

    progress.setStatus(QStringLiteral("Importing file..."));
    progress.setMaximum(file.size());

    // The longest statement the server takes (its packet holds one byte more).
    const qint64 packet = firstnumber(db.run(QByteArrayView("SELECT @@max_allowed_packet")));
    QStringList errors;
    StatementCutter cutter;
    if (packet > 1) cutter.setlimit(qsizetype(std::min<qint64>(packet - 1, std::numeric_limits<qsizetype>::max())));
    const auto fail = [&](QByteArrayView statement, const QString& why) {
        ++result.errors;
        errors << dumperrorentry(result.statements, statement, why);
    };
    // The statements run on a thread of their own while the file is read and cut into the next
    // ones, in the file's order; only that thread touches the session and the result.
    // At most two wait, so the memory stays that of a few statements however long the file.
    HandOff<CutStatement> queue(2);
    qint64 lastRan = 0;  // the number and the beginning of the last statement that ran
    QByteArray lastRanText;
    std::thread runner([&] {
        while (std::optional<CutStatement> item = queue.take()) {
            if (result.cancelled || result.stopped || progress.cancelRequested()) {
                result.cancelled = !result.stopped;
                queue.stop();
                continue;
            }
            ++result.statements;
            if (item->kind == CutStatement::Kind::Unreadable) {
                fail(QByteArrayView(), QStringLiteral("The file could not be read to its end (%1). The import stopped here; "
                                                      "nothing after it ran.").arg(QString::fromUtf8(item->statement)));
                result.stopped = true;
                queue.stop();
                continue;
            }
            if (item->kind == CutStatement::Kind::Incomplete) {
                // Every statement of a dump ends with ";": a file that stops inside one was cut
                // short (a full disk, a copy broken off), and its last rows would go in silently.
                fail(item->statement, QStringLiteral("The file is incomplete: it ends inside this statement, which was not run. "
                                                     "%1 statements before it ran; nothing after it is in the file.")
                                          .arg(result.statements - 1));
                result.stopped = true;
                queue.stop();
                continue;
            }
            if (changesdelimiter(item->statement)) {
                fail(item->statement, QStringLiteral("The file changes the statement delimiter, which only the mariadb and mysql "
                                                     "command-line clients understand. The import stopped here; nothing after it ran."));
                result.stopped = true;
                queue.stop();
                continue;
            }
            if (item->kind == CutStatement::Kind::TooLong) {
                fail(item->statement, QStringLiteral("The statement is longer than the server accepts (max_allowed_packet = %1 bytes); "
                                                     "it was not run.").arg(packet));
                continue;
            }
            const QByteArray sent = dumpforoldserver(std::move(item->statement), versionasreal);
            const Outcome o = db.run(QByteArrayView(sent));
            if (o.ok) {
                lastRan = result.statements;
                lastRanText = sent.first(std::min<qsizetype>(48, sent.size()));
                continue;
            }
            if (watch.fired()) {
                fail(sent, CancelWatch::stoppedText(QStringLiteral("import")) + QLatin1Char(' ') + stoppedafter(lastRan, lastRanText) +
                               QStringLiteral(" This one may still finish on the server."));
                result.cancelled = true;
                queue.stop();
                continue;
            }
            if (serverwentaway(o) && !db.Connect()) {
                // Every statement after it would fail the same way: one message, and the run ends.
                fail(sent, QStringLiteral("The connection to the server was lost (%1) and could not be made again, so "
                                          "the import stopped. %2")
                               .arg(o.errorText, stoppedafter(lastRan, lastRanText)));
                result.stopped = true;
                queue.stop();
                continue;
            }
            fail(sent, o.errorText);
            if (serverwentaway(o)) setsession(db, before, characterset, !characterset.isEmpty());
        }
    });
    const StatementCutter::Sink cut = [&](QByteArray& statement) {
        queue.give({std::move(statement), cutter.unterminated() && writtenhere ? CutStatement::Kind::Incomplete
                                          : cutter.toolong()      ? CutStatement::Kind::TooLong
                                                                  : CutStatement::Kind::Run});
    };
    // The file is read in pieces of this many bytes, whatever its lines: the cutter finds the
    // statements' ends across them.
    constexpr qint64 kPiece = 1 << 20;
    bool cancelled = false;
    bool unreadable = false;
    QByteArray tail;  // the last bytes read, where a cancelled dump has its mark
    while (!file.atEnd() && !queue.stopped()) {
        if (progress.cancelRequested()) {
            cancelled = true;
            break;
        }
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError) {
            // The statement being read is incomplete: it does not run.
            queue.give({file.errorString().toUtf8(), CutStatement::Kind::Unreadable});
            unreadable = true;
            break;
        }
        cutter.feed(piece, cut);
        progress.addValue(piece.size());
        tail = (tail + piece.right(kTailBytes)).right(kTailBytes);
    }
    if (file.atEnd() && !unreadable) result.cancelleddump = endsascancelleddump(tail);
    if (!cancelled && !unreadable && !queue.stopped()) cutter.finish(cut);
    queue.end();
    runner.join();
    if (cancelled && !result.stopped) result.cancelled = true;
    restoresession(db, before);
    result.errorlist = errors.join(QLatin1Char('\n'));
    progress.setValue(0);
    return result;
}

} // namespace varo
