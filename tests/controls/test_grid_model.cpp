// The data grid's store: its starting state, the rows a load hands over (server bytes and NULL
// flags kept, no copy), typed cells, the row operations and the matrix's upper bounds.
#include "controls/listboxcanvasdata.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <mutex>
#include <thread>

using namespace varo;

namespace {

std::shared_ptr<RowStore> storeOf(const std::vector<std::vector<std::optional<QByteArray>>>& rows, int fields) {
    auto store = std::make_shared<RowStore>(fields);
    for (const auto& row : rows) store->appendRow(row);
    return store;
}

// A grid set up like the content page after a load: 4 fields, rows given by their first cells.
struct LoadedGrid : listboxcanvasData {
    int refreshes = 0;
    explicit LoadedGrid(const QStringList& firsts = {"A", "B", "C"}) {
        columncount = 4;
        myfieldschema = std::make_shared<FieldSchemaClass>();
        for (int c = 0; c < 4; ++c) {
            heading.append(QStringLiteral("f%1").arg(c));
            column.append(std::make_shared<ColumnClass>());
            mysqlFieldClass f;
            f.name = heading(c);
            myfieldschema->idxfield.push_back(f);
        }
        std::vector<std::vector<std::optional<QByteArray>>> rows;
        for (const QString& first : firsts)
            rows.push_back({first.toUtf8(), first.toUtf8() + "1", std::nullopt, QByteArray()});
        setrows(storeOf(rows, 4));
        lastindex = listcount() - 1;
        selected.redim(listcount());
    }
    QStringList firsts() const {
        QStringList out;
        for (int r = 0; r < listcount(); ++r) out << cell(r, 0);
        return out;
    }

protected:
    void refresh() override { ++refreshes; }
};

} // namespace

TEST(GridModel, NewGridStartsEmpty) {
    listboxcanvasData g;
    EXPECT_EQ(g.listcount(), 0);
    EXPECT_EQ(g.lastindex, 0);
    EXPECT_EQ(g.columncount, 0);
    EXPECT_TRUE(g.heading.empty());
    EXPECT_TRUE(g.column.empty());
    EXPECT_TRUE(g.selected.empty());
    EXPECT_EQ(g.dirtycols.items(), std::vector<qint32>{0});
    EXPECT_EQ(g.selectedrows.items(), std::vector<qint32>{0});
    EXPECT_EQ(g.elipsiswidth, 15);
    EXPECT_EQ(g.cellrowubound(), -1);
    EXPECT_EQ(g.cellcolumnubound(), -1);
    EXPECT_FALSE(g.myfieldschema);
}

TEST(GridModel, LoadKeepsServerBytesAndNullWithoutCopy) {
    LoadedGrid g;
    EXPECT_EQ(g.cellrowubound(), 2);
    EXPECT_EQ(g.cellcolumnubound(), 4);  // one cell more than the result has fields
    EXPECT_EQ(g.listcount(), 3);
    EXPECT_EQ(g.selected.ubound(), 3);
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("B1"));

    // NULL and the empty text read alike as text but stay apart as values.
    EXPECT_EQ(g.cell(0, 2), QString());
    EXPECT_EQ(g.cell(0, 3), QString());
    EXPECT_TRUE(g.cellisnull(0, 2));
    EXPECT_FALSE(g.cellisnull(0, 3));
    EXPECT_EQ(g.cellvalue(0, 2).kind, CellMatrix::Kind::Server);
    EXPECT_EQ(g.cellvalue(0, 4).kind, CellMatrix::Kind::Empty);

    // The grid reads the store it was given, not a copy of it.
    const RowStore* store = g.matrix().store().get();
    EXPECT_EQ(g.cellvalue(2, 0).bytes.data(), store->cell(2, 0).data());

    // A typed text, a value read again, a copy that keeps NULL.
    g.setcell(0, 2, QStringLiteral("typed"));
    EXPECT_EQ(g.cellvalue(0, 2).kind, CellMatrix::Kind::Typed);
    EXPECT_FALSE(g.cellisnull(0, 2));
    g.setcellvalue(1, 1, std::nullopt);
    EXPECT_TRUE(g.cellisnull(1, 1));
    g.copycell(2, 2, 0, 3);
    EXPECT_TRUE(g.cellisnull(0, 3));
    EXPECT_EQ(store->cell(1, 1), QByteArrayView("B1"));  // the shared rows are never written
}

TEST(GridModel, ShownTextComesFromTheRuleAndEncoding) {
    LoadedGrid g;
    auto store = std::make_shared<RowStore>(1);
    store->appendRow({QByteArray("caf\xe9")});
    g.setrows(store);
    g.textencoding = encodingByName(u"ISO Latin 1");
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(g.showncell(0, 0), QStringLiteral("caf\u00e9"));
    g.textencoding.reset();  // UTF-8 reads the lone byte as a replacement character
    EXPECT_EQ(g.showncell(0, 0), QStringLiteral("caf\ufffd"));
    g.shownvalue = [](QByteArrayView v, bool isnull, int column, qsizetype) {
        return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(v)).arg(isnull).arg(column);
    };
    EXPECT_EQ(g.showncell(0, 0), QStringLiteral("caf\xe9|0|0"));
    g.setcell(0, 0, QStringLiteral("typed"));
    EXPECT_EQ(g.showncell(0, 0), QStringLiteral("typed"));  // typed texts show as typed
    EXPECT_EQ(g.showncell(0, 0, 3), QStringLiteral("typ"));
}

TEST(GridModel, DeleteAllRowsKeepsColumnsAndLetsTheStoreGo) {
    LoadedGrid g;
    std::weak_ptr<const RowStore> store = g.matrix().store();
    g.selectedrows.append(1);
    g.dirtycols.append(2);
    g.editrow = 1;
    g.lastsortcolumn = 2;
    g.deleteallrows();
    EXPECT_EQ(g.listcount(), 0);
    EXPECT_EQ(g.lastindex, -1);
    EXPECT_EQ(g.cellrowubound(), -1);
    EXPECT_EQ(g.cellcolumnubound(), 4);
    EXPECT_TRUE(g.selected.empty());
    EXPECT_EQ(g.lastsortcolumn, -1);
    EXPECT_EQ(g.columncount, 4);
    EXPECT_EQ(g.heading.size(), 4);
    EXPECT_EQ(g.column.size(), 4);
    EXPECT_EQ(g.selectedrows.items(), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(g.dirtycols.items(), (std::vector<qint32>{0, 2}));
    EXPECT_EQ(g.editrow, 1);
    EXPECT_EQ(g.refreshes, 0);
    EXPECT_TRUE(store.expired());
    g.deleteallrows();  // again, on an empty grid
    EXPECT_EQ(g.lastindex, -1);
    EXPECT_EQ(g.lastsortcolumn, -1);
}

TEST(GridModel, InsertAndRemoveRows) {
    struct Case {
        const char* name;
        QStringList start;
        std::function<void(LoadedGrid&)> op;
        QStringList rows;
        int lastindex;
        int selectedUbound;
    };
    const std::vector<Case> cases = {
        {"insert in the middle", {"A", "B", "C"}, [](LoadedGrid& g) { g.insertrow(1, "x"); }, {"A", "x", "B", "C"}, 3, 3},
        {"insert first", {"A", "B", "C"}, [](LoadedGrid& g) { g.insertrow(0, "x"); }, {"x", "A", "B", "C"}, 3, 3},
        {"insert at the end", {"A", "B", "C"}, [](LoadedGrid& g) { g.insertrow(3, "x"); }, {"A", "B", "C", "x"}, 3, 3},
        {"insert into no rows", {}, [](LoadedGrid& g) { g.insertrow(0, "x"); }, {"x"}, 0, 0},
        {"remove in the middle", {"A", "B", "C"}, [](LoadedGrid& g) { g.removerow(1); }, {"A", "C"}, 1, 1},
        {"remove the last", {"A", "B", "C"}, [](LoadedGrid& g) { g.removerow(2); }, {"A", "B"}, 1, 1},
        {"remove the only", {"A"}, [](LoadedGrid& g) { g.removerow(0); }, {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedGrid g(c.start);
        if (c.start.isEmpty()) g.deleteallrows();
        if (g.listcount() > 0) g.selected(0) = true;
        c.op(g);
        EXPECT_EQ(g.firsts(), c.rows);
        EXPECT_EQ(g.lastindex, c.lastindex);
        EXPECT_EQ(g.selected.ubound(), c.selectedUbound);
        EXPECT_EQ(g.cellcolumnubound(), 4);
        if (!c.start.isEmpty() && g.listcount() > 0) { EXPECT_TRUE(g.selected(0)); }  // flags keep their places
        EXPECT_EQ(g.refreshes, 0);
    }

    // The new row's other cells are empty texts, and a row's cells travel with it.
    LoadedGrid g;
    g.setcell(2, 3, QStringLiteral("edited"));
    g.insertrow(1, QStringLiteral("x"));
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(g.cellvalue(1, c).kind, CellMatrix::Kind::Empty);
    EXPECT_EQ(g.cell(3, 3), QStringLiteral("edited"));
    EXPECT_TRUE(g.cellisnull(2, 2));
    g.removerow(0);
    EXPECT_EQ(g.cell(2, 3), QStringLiteral("edited"));
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("B1"));
}

TEST(GridModel, AddRecordPatternAndBrokenPreconditions) {
    LoadedGrid g;
    g.lastindex = 2;
    g.redimcell(3, g.columncount);
    g.addrow(QString());
    EXPECT_EQ(g.lastindex, 3);
    EXPECT_EQ(g.cell(3, 0), QString());
    EXPECT_EQ(g.selected.ubound(), 3);  // resized by the caller, not by addrow

    // Calls outside the rows throw and change nothing.
    EXPECT_THROW(g.addrow(QStringLiteral("x")), OutOfBoundsException);
    EXPECT_EQ(g.lastindex, 3);
    EXPECT_THROW(g.insertrow(9, QStringLiteral("x")), OutOfBoundsException);
    EXPECT_THROW(g.removerow(-1), OutOfBoundsException);
    EXPECT_EQ(g.listcount(), 4);
    EXPECT_THROW(g.cell(4, 0), OutOfBoundsException);
    EXPECT_THROW(g.setcell(0, 5, QString()), OutOfBoundsException);
}

TEST(GridModel, UpperBoundsKeepWhatStaysAndNeverShowOldCells) {
    LoadedGrid g;
    g.setcell(2, 4, QStringLiteral("spare"));
    g.redimcell(1, 2);  // drops row 2 and columns 3 and 4
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("B1"));
    g.redimcell(2, 4);
    EXPECT_EQ(g.cellvalue(2, 0).kind, CellMatrix::Kind::Empty);
    EXPECT_EQ(g.cellvalue(0, 3).kind, CellMatrix::Kind::Empty);  // not the store's field 3
    EXPECT_EQ(g.cellvalue(2, 4).kind, CellMatrix::Kind::Empty);
    EXPECT_EQ(g.matrix().overrideCount(), 0u);
    g.selected.redim(-1);
    EXPECT_TRUE(g.selected.empty());
    g.selected.redim(2);
    EXPECT_FALSE(g.selected(2));
}

// A large store the grid lets go of (the rows replaced, emptied, or the grid gone) is freed, but
// not on the thread that let it go, so a window does not wait for its pages to go back; a store
// still held elsewhere stays.
TEST(GridModel, ALargeStoreLetGoIsFreedOnAnotherThread) {
    struct Freed {
        std::mutex mutex;
        std::vector<std::thread::id> on;
        size_t count() {
            const std::lock_guard lock(mutex);
            return on.size();
        }
    };
    auto freed = std::make_shared<Freed>();
    const auto largeStore = [freed] {
        auto* store = new RowStore(2);
        const QByteArray text(200, 'x');
        for (int r = 0; r < 30000; ++r) store->appendRow({text, std::nullopt});
        return std::shared_ptr<const RowStore>(store, [freed](const RowStore* s) {
            {
                const std::lock_guard lock(freed->mutex);
                freed->on.push_back(std::this_thread::get_id());
            }
            delete s;
        });
    };
    const auto waitFreed = [&freed](size_t n) {
        for (int i = 0; i < 3000 && freed->count() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return freed->count();
    };

    {
        LoadedGrid g;
        g.setrows(largeStore());
        g.setrows(largeStore());  // replaces the first
        EXPECT_EQ(waitFreed(1), 1u);
        g.deleteallrows();
        EXPECT_EQ(waitFreed(2), 2u);
        g.setrows(largeStore());
    }  // the grid goes
    EXPECT_EQ(waitFreed(3), 3u);
    for (std::thread::id id : freed->on) EXPECT_NE(id, std::this_thread::get_id());

    std::shared_ptr<const RowStore> kept = largeStore();
    {
        LoadedGrid g;
        g.setrows(kept);
        g.deleteallrows();
    }
    EXPECT_EQ(kept->rowCount(), 30000);
    kept.reset();  // the last holder frees it where it lets go
    EXPECT_EQ(freed->count(), 4u);
}
