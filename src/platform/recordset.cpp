/*
 * Reads typed values from the current row of a result and writes edits of that row back to its
 * table. An edit goes through Edit, setField and Update: the new values wait in pending_, Update
 * turns them into one UPDATE statement, and the row store takes them over once the server has
 * accepted it. The position must stay on the same row from Edit to Update, since Update looks up
 * the key values at the position it finds.
 */
#include "platform/recordset.h"

#include "platform/errors.h"
#include "platform/mysqlsession.h"

namespace varo {

using namespace session;

// ---------------------------------------------------------------------------------------------
// DatabaseField, DatabaseRecord

QString DatabaseField::StringValue() const { return isNull ? QString() : QString::fromUtf8(value); }
// Text that is not a whole number gives 0, not an error: " 42 " reads as 42, but "12.5" as 0.
qint64 DatabaseField::IntegerValue() const { return isNull ? 0 : value.trimmed().toLongLong(); }
double DatabaseField::DoubleValue() const { return isNull ? 0.0 : value.trimmed().toDouble(); }
// Accepts the word true in any case or a nonzero whole number. "TRUE" and "-1" are true; "0",
// "yes" and an empty value are false.
bool DatabaseField::BooleanValue() const {
    if (isNull) return false;
    QByteArray v = value.trimmed().toLower();
    return v == "true" || (!v.isEmpty() && v != "false" && v.toLongLong() != 0);
}

void DatabaseRecord::Column(const QByteArray& name, const QByteArray& value) { columns_.emplace_back(name, value); }
void DatabaseRecord::ColumnNull(const QByteArray& name) { columns_.emplace_back(name, std::nullopt); }

// ---------------------------------------------------------------------------------------------
// RecordSet

RecordSet::RecordSet(std::vector<FieldInfo> fields, RowStore rows, std::weak_ptr<MySQLCommunityServer> server)
    : fields_(std::move(fields)), rows_(std::make_shared<RowStore>(std::move(rows))), server_(std::move(server)) {}

const FieldInfo& RecordSet::fieldInfo(int index0) const {
    checkIndex(index0, qsizetype(fields_.size()));
    return fields_[size_t(index0)];
}

int RecordSet::fieldIndex(QByteArrayView name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (QByteArrayView(fields_[i].name).compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

DatabaseField RecordSet::Field(QByteArrayView name) const {
    int index = fieldIndex(name);
    if (index < 0) throw NilObjectException("no such field");
    return IdxField(index + 1);
}

// The index counts from 1, so 1 reads fields_[0]. The bytes are copied, which keeps the result
// valid after the row store changes.
DatabaseField RecordSet::IdxField(int index1) const {
    checkIndex(index1 - 1, FieldCount());
    checkIndex(position_, rows_->rowCount());
    DatabaseField f;
    f.name = fields_[size_t(index1 - 1)].name;
    f.isNull = rows_->isNull(position_, index1 - 1);
    if (!f.isNull) f.value = rows_->cell(position_, index1 - 1).toByteArray();
    return f;
}

void RecordSet::Edit() {
    checkIndex(position_, rows_->rowCount());
    editing_ = true;
    // Drops values left by an Update that returned early or set before this call.
    pending_.clear();
}

void RecordSet::setField(QByteArrayView name, std::optional<QByteArray> value) {
    int index = fieldIndex(name);
    if (index < 0) throw NilObjectException("no such field");
    // A column set twice keeps its last value, so the SET list names it once.
    for (auto& p : pending_)
        if (p.first == index) {
            p.second = std::move(value);
            return;
        }
    pending_.emplace_back(index, std::move(value));
}

Outcome RecordSet::Update() {
    if (!editing_) return failure(0, QStringLiteral("The record is not being edited"));
    // Cleared before the checks, so even a refused Update needs a new Edit before the next try.
    editing_ = false;
    auto server = server_.lock();
    if (!server) return failure(kNotConnected, QStringLiteral("Not connected to a server"));
    if (pending_.empty()) {
        Outcome o;
        o.ok = true;
        return o;
    }
    QByteArray table, database;
    std::vector<int> keys;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        // Columns without a table behind them, such as computed expressions, do not stop the
        // update as long as they are not set themselves.
        if (f.orgTable.isEmpty()) continue;
        if (table.isEmpty()) {
            table = f.orgTable;
            database = f.database;
        } else if (f.orgTable != table || f.database != database) {
            return failure(0, QStringLiteral("The record comes from more than one table and cannot be updated"));
        }
        if (f.isPrimaryKey()) keys.push_back(int(i));
    }
    if (table.isEmpty() || keys.empty())
        return failure(0, QStringLiteral("The record has no primary key and cannot be updated"));

    QByteArray sql = "UPDATE ";
    if (!database.isEmpty()) sql += quoteIdentifier(QByteArrayView(database)) + ".";
    sql += quoteIdentifier(QByteArrayView(table)) + " SET ";
    for (size_t i = 0; i < pending_.size(); ++i) {
        const FieldInfo& f = fields_[size_t(pending_[i].first)];
        if (f.orgName.isEmpty())
            return failure(0, QStringLiteral("The field %1 is not a table column").arg(QString::fromUtf8(f.name)));
        if (i) sql += ", ";
        // The values are in the field's own character set, as the record set read them.
        const std::optional<QByteArray>& value = pending_[i].second;
        sql += quoteIdentifier(QByteArrayView(f.orgName)) + " = " +
               (value ? server->quoteBytes(QByteArrayView(*value), f.characterSet()) : QByteArray("NULL"));
    }
    sql += " WHERE ";
    for (size_t i = 0; i < keys.size(); ++i) {
        int k = keys[i];
        if (i) sql += " AND ";
        sql += quoteIdentifier(QByteArrayView(fields_[size_t(k)].orgName));
        // In SQL a comparison with = NULL matches no row, so a NULL key value needs IS NULL.
        if (rows_->isNull(position_, k)) sql += " IS NULL";
        else sql += " = " + server->quoteBytes(rows_->cell(position_, k), fields_[size_t(k)].characterSet());
    }
    Outcome o = server->run(QByteArrayView(sql));
    // The count is of matched rows, so writing a value equal to the old one still gives 1; 0 means
    // that no row had these key values.
    if (o.ok && o.affectedRows == 0) {
        o.ok = false;
        o.errorText = QStringLiteral("The record to update was not found");
    }
    // Done last because the WHERE clause needs the key values as they were read. A failed update
    // leaves the stored row unchanged.
    if (o.ok)
        for (auto& [index, value] : pending_) rows_->setCell(position_, index, value);
    pending_.clear();
    return o;
}

} // namespace varo
