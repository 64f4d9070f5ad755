#pragma once
// What one statement gives back: its outcome, and the rows of a SELECT as a record set that can
// be walked and edited.
#include "platform/rowstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace varo {

class MySQLCommunityServer;

// The value of one field of the current record of a RecordSet.
struct DatabaseField {
    QByteArray name;
    QByteArray value;   // the bytes the server sent
    bool isNull = true;

    QString StringValue() const;   // UTF-8 text of the bytes; empty for NULL
    qint64 IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
};

// A record to insert: column names with their values (nullopt is NULL).
class DatabaseRecord {
public:
    void Column(const QByteArray& name, const QByteArray& value);
    void ColumnNull(const QByteArray& name);
    const std::vector<std::pair<QByteArray, std::optional<QByteArray>>>& columns() const { return columns_; }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> columns_;
};

struct Outcome;

// The rows of one SELECT, all read at once, so the record count is known.
class RecordSet {
public:
    RecordSet(std::vector<FieldInfo> fields, RowStore rows, std::weak_ptr<MySQLCommunityServer> server);

    // BOF/EOF of the record set (EOF itself is the C library's macro).
    bool isBOF() const { return position_ < 0; }
    bool isEOF() const { return position_ >= rows_->rowCount(); }
    qsizetype RecordCount() const { return rows_->rowCount(); }
    int FieldCount() const { return int(fields_.size()); }
    qsizetype position() const { return position_; }

    void MoveFirst() { position_ = 0; }
    void MoveNext() { if (position_ < rows_->rowCount()) ++position_; }
    void MovePrevious() { if (position_ >= 0) --position_; }
    void MoveLast() { position_ = rows_->rowCount() - 1; }
    void moveTo(qsizetype row) { position_ = row; }

    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo& fieldInfo(int index0) const;
    // The column index of a field name (case-insensitive), or -1.
    int fieldIndex(QByteArrayView name) const;

    // The current record's field, by name (case-insensitive) or by 1-based index.
    // Throws NilObjectException for an unknown name, OutOfBoundsException off the rows.
    DatabaseField Field(QByteArrayView name) const;
    DatabaseField IdxField(int index1) const;

    const RowStore& rows() const { return *rows_; }
    // Hands the rows to a new owner (the grid) without a copy; the record set keeps a view.
    std::shared_ptr<RowStore> shareRows() const { return rows_; }

    // Editing the current record: Edit, then set fields, then Update. Update writes an UPDATE of
    // the changed columns that names the row by its primary key (the values as they were read),
    // every name and value quoted. It fails when the result has no primary key or comes from
    // more than one table, and when no row matched.
    void Edit();
    void setField(QByteArrayView name, std::optional<QByteArray> value);
    Outcome Update();

private:
    std::vector<FieldInfo> fields_;
    std::shared_ptr<RowStore> rows_;
    std::weak_ptr<MySQLCommunityServer> server_;
    qsizetype position_ = 0;
    bool editing_ = false;
    std::vector<std::pair<int, std::optional<QByteArray>>> pending_;
};

// The outcome of one statement: its rows (for a statement that returns rows), its error, the
// rows it changed and the id it inserted. A caller that drops one loses a failure, so it may only
// do so by casting to void with the reason.
struct [[nodiscard]] Outcome {
    bool ok = false;
    unsigned errorCode = 0;
    QString errorText;
    // The rows the server reports: for an UPDATE those it matched, changed or not (the connection
    // counts found rows, which the write-back relies on); changedRows is what it changed.
    quint64 affectedRows = 0;
    quint64 changedRows = 0;
    quint64 insertId = 0;
    unsigned warnings = 0;
    std::shared_ptr<RecordSet> records;   // set when the statement returned a result set

    explicit operator bool() const { return ok; }
};

} // namespace varo
