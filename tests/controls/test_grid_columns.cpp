// Moving a grid column: cells, heading, column record values and field record go together; a
// landing place outside the grid changes nothing; key columns and edited columns follow.
#include "controls/listboxcanvasdata.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace varo;

namespace {

// Columns A B C D E with fields a b c d e, two rows; each column's record tells it apart.
struct FiveColumns : listboxcanvasData {
    int refreshes = 0;
    explicit FiveColumns(int rows = 2) {
        const QStringList names = {"A", "B", "C", "D", "E"};
        columncount = 5;
        myfieldschema = std::make_shared<FieldSchemaClass>();
        for (int c = 0; c < 5; ++c) {
            heading.append(names[c]);
            auto record = std::make_shared<ColumnClass>();
            record->widthactual = 100 + c;
            record->left = 10 * c;
            record->isprimarykey = c == 0 || c == 3;
            record->isautoincrement = c == 0;
            record->isnumeric = c == 1;
            record->rjustified = c == 1;
            record->type = c == 2 ? QStringLiteral("enum") : QStringLiteral("varchar");
            column.append(record);
            mysqlFieldClass f;
            f.name = names[c].toLower();
            f.isprimary = record->isprimarykey;
            f.hide = c == 4;
            myfieldschema->idxfield.push_back(f);
        }
        auto store = std::make_shared<RowStore>(5);
        for (int r = 0; r < rows; ++r) {
            std::vector<std::optional<QByteArray>> row;
            for (int c = 0; c < 5; ++c) row.push_back(names[c].toUtf8() + QByteArray::number(r));
            store->appendRow(row);
        }
        setrows(store);
        lastindex = listcount() - 1;
        selected.redim(listcount());
    }
    QString headings() const { return heading.items().empty() ? QString() : QStringList(heading.items().begin(), heading.items().end()).join(""); }
    QString fields() const {
        QString out;
        for (size_t i = 1; i < myfieldschema->idxfield.size(); ++i) out += myfieldschema->idxfield[i].name;
        return out;
    }
    QString row(int r) const {
        QString out;
        for (int c = 0; c < 5; ++c) out += cell(r, c).left(1);
        return out;
    }
    QString widths() const {
        QString out;
        for (int c = 0; c < 5; ++c) out += QString::number(columnrecord(c).widthactual - 100);
        return out;
    }

protected:
    void refresh() override { ++refreshes; }
};

} // namespace

TEST(GridColumns, MovesEverythingOfTheColumn) {
    struct Case { int from, to; const char* order; };
    for (const Case& c : {Case{1, 3, "ACDBE"}, Case{3, 1, "ADBCE"}, Case{2, 2, "ABCDE"}, Case{4, 0, "EABCD"}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        FiveColumns g;
        const ColumnClass* firstRecord = g.column(0).get();
        ASSERT_TRUE(g.reorderthecellarray(c.from, c.to));
        const QString order = QString::fromLatin1(c.order);
        EXPECT_EQ(g.headings(), order);
        EXPECT_EQ(g.fields(), order.toLower());
        EXPECT_EQ(g.row(0), order);
        EXPECT_EQ(g.row(1), order);
        EXPECT_EQ(g.refreshes, 1);
        EXPECT_EQ(g.column(0).get(), firstRecord);  // the record objects stay in place
        for (int col = 0; col < 5; ++col) {
            const int was = QStringLiteral("ABCDE").indexOf(order[col]);
            const ColumnClass& r = g.columnrecord(col);
            EXPECT_EQ(r.widthactual, 100 + was);
            EXPECT_EQ(r.left, 10 * was);
            EXPECT_EQ(r.isprimarykey, was == 0 || was == 3);
            EXPECT_EQ(r.isautoincrement, was == 0);
            EXPECT_EQ(r.isnumeric, was == 1);
            // The type and the alignment describe the column shown there, so they move too.
            EXPECT_EQ(r.rjustified, was == 1);
            EXPECT_EQ(r.type == QLatin1String("enum"), was == 2);
            // A hidden column stays hidden at its new place.
            EXPECT_EQ(g.myfieldschema->forColumn(col)->hide, was == 4);
        }
        EXPECT_EQ(g.columncount, 5);
    }
}

TEST(GridColumns, ThereAndBackRestoresTheGrid) {
    FiveColumns g;
    g.setcellvalue(1, 4, std::nullopt);
    ASSERT_TRUE(g.reorderthecellarray(4, 0));
    EXPECT_TRUE(g.cellisnull(1, 0));
    ASSERT_TRUE(g.reorderthecellarray(0, 4));
    EXPECT_EQ(g.headings(), QStringLiteral("ABCDE"));
    EXPECT_EQ(g.fields(), QStringLiteral("abcde"));
    EXPECT_EQ(g.row(0), QStringLiteral("ABCDE"));
    EXPECT_EQ(g.widths(), QStringLiteral("01234"));
    EXPECT_TRUE(g.cellisnull(1, 4));
    EXPECT_TRUE(g.myfieldschema->forColumn(4)->hide);
}

TEST(GridColumns, NoRowsStillMovesHeadingsRecordsAndFields) {
    FiveColumns g(0);
    g.deleteallrows();
    ASSERT_TRUE(g.reorderthecellarray(0, 2));
    EXPECT_EQ(g.headings(), QStringLiteral("BCADE"));
    EXPECT_EQ(g.fields(), QStringLiteral("bcade"));
    EXPECT_EQ(g.widths(), QStringLiteral("12034"));
}

TEST(GridColumns, LandingOutsideTheGridChangesNothing) {
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{2, -1}, {-1, 2}, {2, 5}, {7, 1}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        FiveColumns g;
        EXPECT_FALSE(g.reorderthecellarray(from, to));
        EXPECT_EQ(g.headings(), QStringLiteral("ABCDE"));
        EXPECT_EQ(g.fields(), QStringLiteral("abcde"));
        EXPECT_EQ(g.row(0), QStringLiteral("ABCDE"));
        EXPECT_EQ(g.widths(), QStringLiteral("01234"));
        EXPECT_EQ(g.refreshes, 0);
    }
    FiveColumns g;
    g.myfieldschema->idxfield.pop_back();  // column 4 without its field record
    EXPECT_FALSE(g.reorderthecellarray(1, 4));
    g.myfieldschema.reset();
    EXPECT_THROW(g.reorderthecellarray(1, 2), NilObjectException);
}

TEST(GridColumns, KeyAndEditedColumnsFollowTheirCells) {
    FiveColumns g;
    // Keys a and d; d lies between the moved column and its landing place.
    EXPECT_EQ(g.keycolumnlist(QStringLiteral("a,d")), QStringLiteral("0,3"));
    g.dirtycols.append(3);
    g.dirtycols.append(1);
    g.lastsortcolumn = 2;
    g.editcolumn = 4;
    g.scrollpositionX = 1;
    ASSERT_TRUE(g.reorderthecellarray(0, 4));
    // Every key column is renumbered from the field records, not only the moved one.
    EXPECT_EQ(g.keycolumnlist(QStringLiteral("a,d")), QStringLiteral("4,2"));
    EXPECT_EQ(g.keycolumnlist(QStringLiteral("A")), QStringLiteral("4"));
    EXPECT_EQ(g.keycolumnlist(QString()), QString());
    // A pending write-back still names the columns whose cells were edited.
    EXPECT_EQ(g.dirtycols.items(), (std::vector<qint32>{0, 2, 0}));
    EXPECT_EQ(g.heading(g.dirtycols(1)), QStringLiteral("D"));
    EXPECT_EQ(g.lastsortcolumn, 2);
    EXPECT_EQ(g.editcolumn, 4);
    EXPECT_EQ(g.scrollpositionX, 1);
    // The field record of a key column still says so after a move, so a second move renumbers
    // it again.
    ASSERT_TRUE(g.reorderthecellarray(4, 1));
    EXPECT_TRUE(g.myfieldschema->forColumn(1)->isprimary);
    EXPECT_EQ(g.keycolumnlist(QStringLiteral("a,d")), QStringLiteral("1,3"));

    struct Number { int n, from, to, moved; };
    for (const Number& c : {Number{2, 2, 5, 5}, Number{3, 2, 5, 2}, Number{6, 2, 5, 6}, Number{1, 2, 5, 1},
                            Number{2, 5, 2, 3}, Number{5, 5, 2, 2}, Number{4, 4, 4, 4}})
        EXPECT_EQ(listboxcanvasData::movedcolumnnumber(c.n, c.from, c.to), c.moved) << c.n << " " << c.from << " " << c.to;
}
