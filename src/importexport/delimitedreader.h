#pragma once
// The reader of delimited import files: bytes in, records of fields out. A record ends at CR, LF
// or CR LF; fields are split at one separator byte; a field that begins with a double quote is
// quoted, holds separators and line ends as data and a doubled quote as one quote. With the
// backslash as escape, a double quote after a lone backslash is data. No text
// encoding is assumed: every byte of a value is the file's own.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

namespace varo {

// The escape rule applied to every field once it is cut out: each pair of escape characters
// gives one, an escape character standing alone disappears and the byte after it stays, but for
// a backslash before r, n, t or 0, which give CR, LF, TAB and NUL. An empty escape leaves the
// value as it is.
QByteArray unescapeField(QByteArray value, QByteArrayView escape);

class DelimitedReader {
public:
    // maxRecord: the most bytes a record's fields hold together (the server's max_allowed_packet,
    // since no statement may be larger; a server takes none over 1 GB). A longer record is an
    // error: its bytes are no longer kept, it is passed over to its end and not handed on, so a
    // file without line ends cannot fill memory.
    DelimitedReader(char separator, QByteArray escape, qsizetype maxRecord = qsizetype(1) << 30);

    // A finished record: its number (records are counted from 1 in the order they begin; blank
    // lines are no records) and its fields in file order. A field the reader rejected keeps its
    // place as an empty value, so the fields after it stay in their columns.
    std::function<void(qint32 record, std::vector<QByteArray>& fields)> onRecord;
    // An error of the reader, as its line for the run's error list.
    std::function<void(qint32 record, const QString& line)> onError;

    // Reads the next bytes of the file.
    void feed(const char* data, qsizetype size);
    // The end of the file: a record in progress is finished as at a line end, also when the file
    // does not end in one; one inside an open quoted field is an error and is not handed on.
    // A reading the user cancelled is not finished: its record in progress is cut off.
    void finish();

    qint32 recordNumber() const { return record_; }
    // The number of the last record handed on or rejected whole: the one in progress is not.
    qint32 lastWholeRecord() const { return inRecord_ ? record_ - 1 : record_; }

private:
    enum class State { FieldStart, Unquoted, StrayQuote, Quoted, QuoteSeen };
    void nextField();
    void endRecord();
    void startRecordIfNeeded();
    void append(const char* bytes, qsizetype n);

    char separator_;
    QByteArray escape_;
    State state_ = State::FieldStart;
    bool inRecord_ = false;
    bool afterCR_ = false;  // the last byte was a CR that ended a record: an LF now belongs to it
    qint32 record_ = 0;
    qint32 field_ = 1;
    QByteArray buffer_;
    std::vector<QByteArray> fields_;
    // With the backslash as escape, a double quote after a lone one is data: the export's \"
    // neither ends a quoted field nor is an error in an unquoted one. Separators and line ends
    // end a field as ever, and the popup's other escapes, "%" and "'", protect nothing.
    bool isEscape(char c) const { return backslashEscape_ && c == '\\'; }
    bool backslashEscape_;
    bool escapedNext_ = false;  // the last byte kept was a lone escape
    qsizetype maxRecord_;
    qsizetype recordBytes_ = 0;  // the bytes of the record in progress, its fields together
    bool tooLong_ = false;       // the record in progress passed maxRecord_: it is dropped
};

// The fields of a first line as the wizard lists them: the line (up to its first CR or LF) cut
// at every occurrence of the whole separator, with every double quote removed.
QList<QByteArray> firstLineFields(QByteArrayView firstLine, QByteArrayView separator);

// The first line of a file (its bytes before the first CR or LF). False with error set when the
// file cannot be opened or read.
bool readFirstLine(const QString& path, QByteArray& line, QString& error);

// How many bytes at the start of a file are a UTF-8 byte-order mark, which is no part of the
// first value (0 or 3); -1 for a UTF-16 mark, whose file this byte-wise reader would cut into
// bytes of half characters; utf16Refusal is the message for such a file at path.
qsizetype byteOrderMark(QByteArrayView head);
QString utf16Refusal(const QString& path);

} // namespace varo
