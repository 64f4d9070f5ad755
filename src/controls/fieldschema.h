#pragma once
// The field schema of the table on the content page, as the data grid holds it. The grid sits
// below the content page, so the record is defined here and the content page fills it.
// Fields are kept from index 1 of idxfield, element 0 stays empty, so field k + 1 describes grid
// column k; a column move carries a record whole to its new place.
#include "platform/mysqlserver.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace varo {

// One field of a table, as SHOW FIELDS lists it.
struct mysqlFieldClass {
    QString name;
    QString type;          // the type word alone: int for int(11), decimal for decimal(10,2)
    QString length;        // the text inside the type's parentheses: 11, 10,2, 'a','b'
    bool canbenull = false;
    bool isprimary = false;
    QString defaultvalue;
    QString extra;
    bool iszerofill = false;
    bool isunsigned = false;
    bool isbinary = false;
    bool isnumeric = false;
    bool hide = false;     // the column is not drawn (the column chooser's choice)
    qint32 left = 0;
    qint32 width = 0;
    bool rjustified = false;
    bool isautoincrement = false;
    // The MySQL character set of the column's values as the grid holds them (the content load
    // reads them as stored): "latin1", "utf8mb4", "binary". Empty until a load has said.
    QByteArray charset;
};

struct FieldSchemaClass {
    QString databasename;
    std::weak_ptr<MySQLCommunityServer> database;  // the connection it was read through; not owned
    QString table;
    std::vector<mysqlFieldClass> idxfield{mysqlFieldClass{}};
    qint32 fieldcount = 0;

    // The field of grid column `column` (0-based), or null when the schema has none.
    const mysqlFieldClass* forColumn(int column) const {
        if (column < 0 || size_t(column) + 1 >= idxfield.size()) return nullptr;
        return &idxfield[size_t(column) + 1];
    }
    mysqlFieldClass* forColumn(int column) {
        return const_cast<mysqlFieldClass*>(std::as_const(*this).forColumn(column));
    }
    // The 0-based column of a field name (letter case ignored), or -1.
    int columnOf(const QString& name) const {
        for (size_t i = 1; i < idxfield.size(); ++i)
            if (idxfield[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i) - 1;
        return -1;
    }
};

} // namespace varo
