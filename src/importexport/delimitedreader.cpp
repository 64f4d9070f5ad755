/*
 * Cuts a delimited byte stream into records with a state machine whose state lives in members, so
 * a block passed to feed may end inside a field, an escape pair or a CR LF. Kept bytes go through
 * append into buffer_; nextField and endRecord unescape that buffer into fields_, and endRecord
 * hands the record to onRecord. Callbacks must be set before the first feed, and finish must
 * follow the last one, or a final record without a line end is not handed on. The free functions
 * at the end examine a file's beginning without using the reader.
 */
#include "importexport/delimitedreader.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <utility>

namespace varo {

// Works from left to right, so a pair is used up before the byte after it is examined: with the
// backslash as escape, the four bytes a, \, \, n become a, \, n and not a followed by LF.
QByteArray unescapeField(QByteArray value, QByteArrayView escape) {
    if (escape.isEmpty() || !value.contains(escape)) return value;
    QByteArray out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    const qsizetype e = escape.size();
    for (qsizetype i = 0; i < n;) {
        if (QByteArrayView(value).sliced(i).startsWith(escape)) {
            // A pair gives one escape character; one alone is dropped. After a backslash, r, n,
            // t and 0 are the control characters the export (and the server's own files) write
            // that way.
            if (QByteArrayView(value).sliced(i + e).startsWith(escape)) {
                out.append(escape.data(), e);
                i += 2 * e;
            } else {
                i += e;
                // A lone escape at the very end of the value just disappears; i < n keeps value[i]
                // in range there.
                if (escape == "\\" && i < n) {
                    const char c = value[i];
                    // Here 'x' means that no control character applies: i stays on the byte and
                    // the next round copies it unchanged.
                    const char control = c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : 'x';
                    if (control != 'x') {
                        out.append(control);
                        ++i;
                    }
                }
            }
        } else {
            out.append(value[i]);
            ++i;
        }
    }
    return out;
}

// backslashEscape_ must compare the member, because the parameter has been moved from by then.
// This relies on escape_ being declared before backslashEscape_ in the class.
DelimitedReader::DelimitedReader(char separator, QByteArray escape, qsizetype maxRecord)
    : separator_(separator), escape_(std::move(escape)), backslashEscape_(escape_ == "\\"), maxRecord_(maxRecord) {}

void DelimitedReader::append(const char* bytes, qsizetype n) {
    // The states in feed keep running for a dropped record, since its end still has to be found.
    if (tooLong_) return;
    // Counts bytes before unescaping, without separators or enclosing quotes. With a limit of 10
    // and 8 bytes held, 2 more fit exactly, while 3 more make 11 and drop the record.
    if (recordBytes_ + n > maxRecord_) {
        tooLong_ = true;
        // Assigning new objects gives the memory back, where clearing the vector would keep its
        // capacity.
        buffer_ = QByteArray();
        fields_ = std::vector<QByteArray>();
        if (onError)
            onError(record_, QStringLiteral("Record # %1 Error: The record holds more than %2 bytes, more than the server takes in "
                                            "one statement (max_allowed_packet); it was passed over")
                                 .arg(record_)
                                 .arg(maxRecord_));
        return;
    }
    // Grown by no more than the record may hold, so a long field never reserves twice the limit.
    if (buffer_.size() + n > buffer_.capacity())
        buffer_.reserve(std::min<qsizetype>(maxRecord_, std::max(buffer_.size() + n, 2 * buffer_.capacity())));
    buffer_.append(bytes, n);
    recordBytes_ += n;
}

// The number is given at the record's first byte, so errors raised inside the record already carry
// it.
void DelimitedReader::startRecordIfNeeded() {
    if (!inRecord_) {
        inRecord_ = true;
        ++record_;
    }
}

void DelimitedReader::nextField() {
    fields_.push_back(unescapeField(std::move(buffer_), escape_));
    buffer_.clear();
    ++field_;
    escapedNext_ = false;
    // inRecord_ stays true, so a line end directly after a separator closes an empty last field
    // instead of passing for a blank line: "a," gives two fields.
    state_ = State::FieldStart;
}

void DelimitedReader::endRecord() {
    fields_.push_back(unescapeField(std::move(buffer_), escape_));
    buffer_.clear();
    // Runs before the reset below: the callback may move values out of fields_, and during the
    // call lastWholeRecord does not yet count this record.
    if (onRecord && !tooLong_) onRecord(record_, fields_);
    tooLong_ = false;
    recordBytes_ = 0;
    fields_.clear();
    field_ = 1;
    inRecord_ = false;
    escapedNext_ = false;
    state_ = State::FieldStart;
}

void DelimitedReader::feed(const char* data, qsizetype size) {
    const char* p = data;
    const char* end = data + size;
    while (p < end) {
        const char c = *p++;
        // The flag outlives a call, so a CR at the end of one block and the LF opening the next
        // still make one line end.
        if (afterCR_) {
            afterCR_ = false;
            if (c == '\n') continue;
        }
        const bool lineEnd = c == '\r' || c == '\n';
        switch (state_) {
        case State::FieldStart:
            if (!inRecord_ && lineEnd) {
                // A blank line is no record.
                afterCR_ = c == '\r';
                continue;
            }
            startRecordIfNeeded();
            if (c == separator_) nextField();
            else if (c == '"') state_ = State::Quoted;
            else if (lineEnd) {
                endRecord();
                afterCR_ = c == '\r';
            } else {
                append(&c, 1);
                escapedNext_ = isEscape(c);
                state_ = State::Unquoted;
            }
            break;
        case State::Unquoted: {
            const bool escaped = std::exchange(escapedNext_, false);
            if (escaped && c == '"') {
                // The backslash before this quote is already in buffer_; unescapeField removes it
                // when the field is cut out.
                append(&c, 1);
            } else if (c == separator_) {
                nextField();
            } else if (c == '"') {
                if (onError)
                    onError(record_, QStringLiteral("Record # %1 An error occured reading field %2 of line %1").arg(record_).arg(field_));
                // The emptied buffer is what nextField or endRecord later stores as this field's
                // value.
                buffer_.clear();
                state_ = State::StrayQuote;
            } else if (lineEnd) {
                endRecord();
                afterCR_ = c == '\r';
            } else {
                // The quick way through the plain bytes of an unquoted field.
                const char* run = p - 1;
                // The second backslash of a pair protects nothing: in a\\"b the quote is still a
                // stray one.
                escapedNext_ = !escaped && isEscape(c);
                while (p < end) {
                    // The byte after a lone escape: only a separator or a line end still ends the field.
                    if (std::exchange(escapedNext_, false)) {
                        if (*p == separator_ || *p == '\r' || *p == '\n') break;
                        ++p;
                        continue;
                    }
                    if (*p == separator_ || *p == '"' || *p == '\r' || *p == '\n') break;
                    escapedNext_ = isEscape(*p);
                    ++p;
                }
                append(run, p - run);
            }
            break;
        }
        case State::StrayQuote:
            // The rest of the rejected field is passed over; the separator or line end that
            // ends it still counts, so the fields after it keep their places.
            if (c == separator_) nextField();
            else if (lineEnd) {
                endRecord();
                afterCR_ = c == '\r';
            }
            break;
        case State::Quoted:
            if (c == '"' && !escapedNext_) {
                state_ = State::QuoteSeen;
            } else {
                const char* run = p - 1;
                // If the block ends right after a lone escape, escapedNext_ stays set and protects
                // the first byte of the next block.
                if (escapedNext_) escapedNext_ = false;
                else if (isEscape(c)) escapedNext_ = true;
                while (p < end) {
                    if (std::exchange(escapedNext_, false)) {
                        ++p;
                        continue;
                    }
                    if (*p == '"') break;
                    escapedNext_ = isEscape(*p);
                    ++p;
                }
                append(run, p - run);
            }
            break;
        case State::QuoteSeen:
            if (c == '"') {
                append(&c, 1);
                state_ = State::Quoted;
            } else if (c == separator_) {
                nextField();
            } else if (lineEnd) {
                endRecord();
                afterCR_ = c == '\r';
            } else {
                // Other text after a closing quote reopens the quoted field and the quote is lost:
                // "ab"c,d" gives the single value abc,d.
                append(&c, 1);
                escapedNext_ = isEscape(c);
                state_ = State::Quoted;
            }
            break;
        }
    }
}

void DelimitedReader::finish() {
    afterCR_ = false;
    escapedNext_ = false;
    if (!inRecord_) return;
    // A file ending in QuoteSeen has its quote closed, so that record goes through endRecord as
    // usual.
    if (state_ == State::Quoted) {
        if (onError)
            onError(record_, QStringLiteral("Record # %1 Unterminated quote on line %1 field %2").arg(record_).arg(field_));
        buffer_.clear();
        fields_.clear();
        field_ = 1;
        inRecord_ = false;
        tooLong_ = false;
        recordBytes_ = 0;
        state_ = State::FieldStart;
        return;
    }
    endRecord();
}

QList<QByteArray> firstLineFields(QByteArrayView firstLine, QByteArrayView separator) {
    qsizetype end = 0;
    while (end < firstLine.size() && firstLine[end] != '\r' && firstLine[end] != '\n') ++end;
    const QByteArray line = firstLine.first(end).toByteArray();
    QList<QByteArray> fields;
    // An empty separator would match without from ever advancing, and the loop below would not
    // end.
    if (separator.isEmpty()) {
        fields << line;
    } else {
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = line.indexOf(separator, from);
            // A length of -1 takes the rest of the line. Quotes protect nothing here, unlike in
            // feed: "a,b",c is listed as a, b and c.
            fields << line.mid(from, at < 0 ? -1 : at - from);
            if (at < 0) break;
            from = at + separator.size();
        }
    }
    for (QByteArray& f : fields) f.replace("\"", "");
    return fields;
}

qsizetype byteOrderMark(QByteArrayView head) {
    if (head.startsWith("\xEF\xBB\xBF")) return 3;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return -1;
    return 0;
}

QString utf16Refusal(const QString& path) {
    return QStringLiteral("The file \"%1\" is UTF-16 text, which the import does not read: save it as UTF-8 "
                          "(or another 8-bit character set) and choose it again.")
        .arg(QFileInfo(path).fileName());
}

bool readFirstLine(const QString& path, QByteArray& line, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The file \"%1\" could not be opened: %2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    line.clear();
    // The 16 MiB bound is tested before a block is added, so with full blocks and no mark, 256 of
    // them are kept and the next one ends the reading.
    char buf[65536];
    bool first = true;
    for (;;) {
        const qint64 n = file.read(buf, sizeof buf);
        if (n < 0) {
            error = QStringLiteral("The file \"%1\" could not be read: %2").arg(QFileInfo(path).fileName(), file.errorString());
            return false;
        }
        // The end of the file also ends the line, so an empty file succeeds with an empty line.
        if (n == 0) return true;
        qint64 i = 0;
        if (first) {
            first = false;
            const qsizetype mark = byteOrderMark(QByteArrayView(buf, n));
            if (mark < 0) {
                error = utf16Refusal(path);
                return false;
            }
            i = mark;
        }
        // The first line only names the fields: a file without line ends is not read whole.
        if (line.size() >= (qsizetype(16) << 20)) return true;
        const qint64 from = i;
        for (; i < n; ++i) {
            if (buf[i] == '\r' || buf[i] == '\n') {
                line.append(buf + from, i - from);
                return true;
            }
        }
        line.append(buf + from, n - from);
    }
}

} // namespace varo
