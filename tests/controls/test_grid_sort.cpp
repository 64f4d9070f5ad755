// Sorting the grid's rows by one column: the same order as the selection sort of whole rows,
// equal keys included, in n log n; whole rows move, the selection and edit position stay.
#include "controls/gridsort.h"
#include "controls/listboxcanvasdata.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <random>

using namespace varo;

namespace {

// The selection sort as the grid's rule states it, on keys, moving row ids along.
static std::vector<int> literalSelectionSort(std::vector<QString> keys, bool numeric, bool descending) {
    std::vector<int> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    const int n = int(keys.size());
    for (int p = 0; p < n; ++p) {
        QString key = keys[size_t(p)];
        int chosen = p;
        for (int r = p + 1; r < n; ++r) {
            const QString& t = keys[size_t(r)];
            bool take;
            if (numeric) {
                const double d = textvalue(QStringView(key)) - textvalue(QStringView(t));
                take = descending ? d < 0 : d > 0;
            } else {
                const int c = t.compare(key, Qt::CaseInsensitive);
                take = descending ? c > 0 : c < 0;
            }
            if (take) {
                key = t;
                chosen = r;
            }
        }
        if (chosen != p) {
            std::swap(keys[size_t(p)], keys[size_t(chosen)]);
            std::swap(rows[size_t(p)], rows[size_t(chosen)]);
        }
    }
    return rows;
}

// A grid whose column 0 holds the keys and column 1 each row's original index.
struct SortGrid : listboxcanvasData {
    int refreshes = 0;
    explicit SortGrid(const QStringList& keys) {
        columncount = 2;
        auto store = std::make_shared<RowStore>(2);
        for (int i = 0; i < keys.size(); ++i)
            store->appendRow({keys[i].toUtf8(), QByteArray::number(i)});
        setrows(store);
        lastindex = listcount() - 1;
        selected.redim(listcount());
    }
    std::vector<int> order() const {
        std::vector<int> out;
        for (int r = 0; r < listcount(); ++r) out.push_back(cell(r, 1).toInt());
        return out;
    }

protected:
    void refresh() override { ++refreshes; }
};

QStringList randomKeys(std::mt19937& random, int n, const QStringList& pool) {
    QStringList keys;
    std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
    for (int i = 0; i < n; ++i) keys << pool[pick(random)];
    return keys;
}

} // namespace

// The selection sort written out as the grid's rule has it: each place takes the first of the
// smallest (largest) keys left, so the order of equal keys is the one this gives.
static std::vector<int> literalSelectionSort(std::vector<double> work, bool descending) {
    std::vector<int> rows(work.size());
    std::iota(rows.begin(), rows.end(), 0);
    for (size_t p = 0; p < work.size(); ++p) {
        size_t chosen = p;
        double key = work[p];
        for (size_t r = p + 1; r < work.size(); ++r)
            if (descending ? key - work[r] < 0 : key - work[r] > 0) key = work[chosen = r];
        std::swap(work[p], work[chosen]);
        std::swap(rows[p], rows[chosen]);
    }
    return rows;
}

TEST(GridSort, MatchesTheSelectionSortWithManyEqualKeys) {
    std::mt19937 random(20240611);
    const QStringList textPool = {"a", "A", "b", "B", "ab", "", " ", "\u00e9", "\u00c9", "z", "Zz"};
    const QStringList numberPool = {"7", "07", "7.0", "-1", "", "abc", "1e2", "100", "3.5", "  2", "+2"};
    for (int trial = 0; trial < 600; ++trial) {
        const bool numeric = trial % 2;
        const bool descending = (trial / 2) % 2;
        const int n = int(random() % 40);
        const QStringList keys = randomKeys(random, n, numeric ? numberPool : textPool);
        SortGrid g(keys);
        if (descending) g.sortRecordsetDesc(0, numeric);
        else g.sortRecordsetAsc(0, numeric);
        const std::vector<QString> keyVector(keys.begin(), keys.end());
        ASSERT_EQ(g.order(), literalSelectionSort(keyVector, numeric, descending))
            << "keys " << keys.join(u'|').toStdString() << (numeric ? " numeric" : " text")
            << (descending ? " descending" : " ascending");
    }
}

TEST(GridSort, TextKeysWhoseBeginningsTieMatchTheSelectionSort) {
    // Keys that agree in their first eight characters or more (letter case aside), keys that end
    // inside them, characters beyond ASCII early and late (the Kelvin sign folds to k), the empty
    // key; in no order, already in order, and in the opposite order with no two equal.
    std::mt19937 random(31);
    const QStringList pool = {"Prefix of sixteen a", "prefix OF SIXTEEN A", "Prefix of sixteen b", "Prefix of sixteen",
                              "Prefix o", "PREFIX O", "Prefix of", "Prefix\u212a", "Prefixk", "PrefixK z", "Prefix\u00df tail",
                              "", "\u00e9t\u00e9", "\u00c9T\u00c9 long tail here", "prefix of sixteen \u00e9", "Prefix of sixteen \u00c9"};
    enum Shape { Random, InOrder, Opposite };
    for (Shape shape : {Random, InOrder, Opposite}) {
        for (bool descending : {false, true}) {
            QStringList keys;
            if (shape == Opposite) {
                // Distinct keys (as the comparison sees them), in the order the other click gives.
                for (int i = 0; i < 200; ++i) keys << QStringLiteral("Prefix of sixteen %1").arg(i, 4, 10, QLatin1Char('0'));
                keys << pool;
                keys.removeDuplicates();
                keys.removeAll(QStringLiteral("prefix OF SIXTEEN A"));
                keys.removeAll(QStringLiteral("PREFIX O"));
                keys.removeAll(QStringLiteral("Prefixk"));
                keys.removeAll(QStringLiteral("Prefix of sixteen \\u00c9"));
            } else {
                keys = randomKeys(random, 300, pool);
            }
            if (shape != Random) {
                const std::vector<QString> v(keys.begin(), keys.end());
                QStringList arranged;
                for (int i : literalSelectionSort(v, false, shape == InOrder ? descending : !descending)) arranged << keys[i];
                keys = arranged;
            }
            SortGrid g(keys);
            if (descending) g.sortRecordsetDesc(0, false);
            else g.sortRecordsetAsc(0, false);
            const std::vector<QString> keyVector(keys.begin(), keys.end());
            const std::vector<int> expected = literalSelectionSort(keyVector, false, descending);
            ASSERT_EQ(g.order(), expected) << "shape " << shape << (descending ? " descending" : " ascending");
            if (shape == InOrder) {
                EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
            }
        }
    }
}

TEST(GridSort, ManyRowsByTextMatchTheComparisonSort) {
    // Enough rows for the text order's own paths (plain ASCII beginnings and others), checked
    // against the order worked out by comparing the texts alone: keys that tie in their first
    // eight characters in long runs, equal keys, and keys already in order or reversed.
    std::mt19937 random(41);
    for (bool ascii : {true, false}) for (bool descending : {false, true}) for (int shape = 0; shape < 3; ++shape) {
        const std::u16string alphabet = ascii ? u"aAbBzZ 09" : u"aAbB \u00e9\u00c9\u212ak";
        std::vector<QString> texts;
        for (int i = 0; i < 20000; ++i) {
            QString t = random() % 2 ? QStringLiteral("Common beginning ") : QString();
            for (int k = int(random() % 5); k > 0; --k) t += QChar(alphabet[random() % alphabet.size()]);
            texts.push_back(t);
        }
        auto less = [](const QString& a, const QString& b) { return textcompare(a, b) < 0; };
        if (shape == 1) std::stable_sort(texts.begin(), texts.end(), less);
        if (shape == 2) {
            std::sort(texts.begin(), texts.end(), less);
            texts.erase(std::unique(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return textcompare(a, b) == 0; }), texts.end());
            if (!descending) std::reverse(texts.begin(), texts.end());
        }
        std::vector<QByteArray> bytes(texts.size());
        std::vector<TextKey> keys;
        std::vector<quint64> prefixes;
        for (size_t i = 0; i < texts.size(); ++i) {
            bool plain = true;
            for (QChar c : texts[i]) plain = plain && c.unicode() < 0x7F;
            if (plain) bytes[i] = texts[i].toLatin1();
            keys.push_back(plain ? TextKey::bytes(bytes[i]) : TextKey::text(texts[i]));
            prefixes.push_back(textprefix(keys.back()));
        }
        const std::vector<quint32> expected =
            descending ? selectionsortorder(keys, [](const TextKey& a, const TextKey& b) { return textcompare(a, b) > 0; })
                       : selectionsortorder(keys, [](const TextKey& a, const TextKey& b) { return textcompare(a, b) < 0; });
        ASSERT_EQ(textsortorder(keys, prefixes, descending), expected)
            << (ascii ? "ascii" : "beyond ascii") << " shape " << shape << (descending ? " descending" : "");
    }
}

TEST(GridSort, ManyRowsByNumberMatchTheSelectionSort) {
    // Enough rows for the numeric order's own path; the literal sort compares the same numbers.
    // Keys in no order (small ones and ones whose bits differ everywhere), and keys that already
    // stand in order, in reverse, or in long runs.
    std::mt19937 random(99);
    enum Shape { Random, Wide, Ascending, StrictlyDescending, Runs };
    for (bool descending : {false, true}) {
        for (int values : {7, 400}) for (Shape shape : {Random, Wide, Ascending, StrictlyDescending, Runs}) {
            std::vector<double> keys(5000);
            for (double& k : keys) k = double(int(random() % unsigned(values)) - values / 2) / 4.0;
            if (shape == Wide) for (double& k : keys) k = k * 1371.3 / 7.0;
            if (shape == Ascending) std::sort(keys.begin(), keys.end());
            if (shape == StrictlyDescending) for (size_t i = 0; i < keys.size(); ++i) keys[i] = 1e4 - double(i) * values;
            if (shape == Runs) for (size_t i = 0; i < keys.size(); ++i) keys[i] = double((i * 37) % 4001 / values);
            if (shape != StrictlyDescending) keys[17] = -0.0;
            const std::vector<int> rows = literalSelectionSort(keys, descending);
            const std::vector<quint32> order = selectionsortorder(keys, descending);
            ASSERT_EQ(std::vector<int>(order.begin(), order.end()), rows) << values << " shape " << shape << (descending ? " descending" : "");
        }
    }
}

TEST(GridSort, NumbersInTheOppositeOrderWithTiesMatchTheSelectionSort) {
    // The click after a sort: the keys stand in the other direction's order, equal keys among
    // them, so the places read backwards are in key order.
    std::mt19937 random(17);
    for (bool descending : {false, true}) {
        std::vector<double> keys(6000);
        for (double& k : keys) k = double(int(random() % 300)) / 8.0;
        if (descending) std::sort(keys.begin(), keys.end());
        else std::sort(keys.begin(), keys.end(), std::greater<double>());
        const std::vector<int> rows = literalSelectionSort(keys, descending);
        const std::vector<quint32> order = selectionsortorder(keys, descending);
        ASSERT_EQ(std::vector<int>(order.begin(), order.end()), rows) << (descending ? "descending" : "ascending");
    }
}

TEST(GridSort, CasesOfTheRule) {
    struct Case {
        const char* name;
        QStringList keys;
        bool numeric;
        bool descending;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {"equal keys change places", {"b", "b", "a"}, false, false, {2, 1, 0}},
        {"descending is no reversal", {"a", "a", "b"}, false, true, {2, 1, 0}},
        {"numeric with ties", {"2", "1", "2", "1"}, true, false, {1, 3, 2, 0}},
        {"two equal rows stay", {"x", "X"}, false, false, {0, 1}},
        {"two equal rows stay, descending", {"x", "X"}, false, true, {0, 1}},
        {"text: 10 before 9", {"9", "10"}, false, false, {1, 0}},
        {"numeric: 9 before 10", {"10", "9"}, true, false, {1, 0}},
        {"same numbers are equal keys", {"7.0", "07", "7"}, true, false, {0, 1, 2}},
        {"one row", {"z"}, false, false, {0}},
        {"no rows", {}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SortGrid g(c.keys);
        if (c.descending) g.sortRecordsetDesc(0, c.numeric);
        else g.sortRecordsetAsc(0, c.numeric);
        EXPECT_EQ(g.order(), c.order);
        EXPECT_EQ(g.refreshes, 1);
    }
}

TEST(GridSort, WholeRowsMoveAndTheSelectionStays) {
    SortGrid g({"c", "a", "b"});
    g.setcell(0, 1, QStringLiteral("typed"));  // row "c": a typed cell
    g.setcellvalue(1, 1, std::nullopt);         // row "a": a NULL
    g.selected(0) = true;
    g.selectedrows.append(0);
    g.editrow = 0;
    g.editcolumn = 1;
    g.dirtycols.append(1);
    g.listindex = 0;
    g.sortRecordsetAsc(0, false);
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("a"));
    EXPECT_TRUE(g.cellisnull(0, 1));
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("c"));
    EXPECT_EQ(g.cell(2, 1), QStringLiteral("typed"));
    EXPECT_TRUE(g.selected(0));
    EXPECT_FALSE(g.selected(2));
    EXPECT_EQ(g.selectedrows.items(), (std::vector<qint32>{0, 0}));
    EXPECT_EQ(g.editrow, 0);
    EXPECT_EQ(g.editcolumn, 1);
    EXPECT_EQ(g.dirtycols.items(), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(g.listindex, 0);
    EXPECT_EQ(g.lastindex, 2);
}

TEST(GridSort, ColumnOutsideTheMatrixThrowsBeforeAnythingMoves) {
    SortGrid g({"b", "a"});
    EXPECT_THROW(g.sortRecordsetAsc(3, false), OutOfBoundsException);
    EXPECT_EQ(g.order(), (std::vector<int>{0, 1}));
    SortGrid empty({});
    EXPECT_NO_THROW(empty.sortRecordsetDesc(7, true));
    EXPECT_EQ(empty.refreshes, 1);
}

TEST(GridSort, TakesNLogNComparisons) {
    std::mt19937 random(7);
    const size_t n = 1 << 14;
    std::vector<int> keys(n);
    for (int& k : keys) k = int(random() % 50);  // many ties, so the groups matter too
    size_t comparisons = 0;
    auto order = selectionsortorder(keys, [&](int a, int b) {
        ++comparisons;
        return a < b;
    });
    EXPECT_LT(comparisons, 4 * n * 14);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [&](quint32 a, quint32 b) { return keys[a] < keys[b]; }));
}

TEST(GridSort, TextValues) {
    const std::vector<std::pair<const char*, double>> cases = {
        {"42", 42},       {"  -3.5xyz", -3.5}, {"+2", 2},   {".5", 0.5},  {"5.", 5},
        {"1e3", 1000},    {"1e", 1},           {"abc", 0},  {"", 0},      {"-", 0},
        {"0x10", 0},      {"nan", 0},          {"inf", 0},  {"12,5", 12}, {"007", 7},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(textvalue(QByteArrayView(text)), value) << text;
        EXPECT_EQ(textvalue(QStringView(QString::fromUtf8(text))), value) << text;
    }
    EXPECT_TRUE(std::isinf(textvalue(QByteArrayView("1e999"))));
    EXPECT_EQ(textvalue(QStringView(u"3\u00e9")), 3);
}

TEST(GridSort, TextCompareAgreesWithThePlatform) {
    std::mt19937 random(11);
    const std::u16string alphabet = u"aAbBzZ _09\u00e9\u00c9\u00df\u212a\u0130k";
    auto word = [&] {
        QString s;
        for (int i = int(random() % 6); i > 0; --i) s += QChar(alphabet[random() % alphabet.size()]);
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = word(), b = word();
        const int expected = a.compare(b, Qt::CaseInsensitive);
        const int got = textcompare(a, b);
        ASSERT_EQ(got < 0, expected < 0) << a.toStdString() << " / " << b.toStdString();
        ASSERT_EQ(got == 0, expected == 0) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(GridSort, TextKeysCompareAsTheirTexts) {
    // Bytes keys for printable ASCII, decoded keys for the rest, as the sort makes them; long
    // common beginnings reach past the eight-byte steps.
    std::mt19937 random(12);
    const std::u16string alphabet = u"aAbB _\u00e9\u00c9\u00df\u212ak";
    std::vector<QByteArray> latin;  // keeps the bytes keys' bytes
    latin.reserve(40000);
    auto word = [&] {
        QString s = QStringLiteral("Prefix of sixteen"), tail;
        if (random() % 3 == 0) s.clear();
        for (int i = int(random() % 12); i > 0; --i) tail += QChar(alphabet[random() % alphabet.size()]);
        return s + tail;
    };
    auto key = [&](const QString& text) {
        for (QChar c : text)
            if (c.unicode() >= 0x7F) return TextKey::text(text);
        latin.push_back(text.toLatin1());
        return TextKey::bytes(latin.back());
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = word(), b = word();
        const int expected = textcompare(QStringView(a), QStringView(b));
        const int got = textcompare(key(a), key(b));
        ASSERT_EQ(got, expected) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(GridSort, LaterSortsOrderTheRowsAsTheyStand) {
    // Clicks on headings one after another, each checked against the selection sort of the rows
    // in the order the click found them: the keys of a sorted grid come from all over the store.
    // Latin 1 bytes beyond ASCII, typed cells, a NULL and a row the grid added take part. The
    // clicks run once as a short grid sorts (in place) and once as a long one does: from a copy,
    // taken over, the next click's outcome worked out ahead on another thread.
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "sorted from a copy" : "sorted in place");
        std::mt19937 random(5);
        const std::vector<QByteArray> texts = {"b", "B", "a", "\xe9t\xe9", "\xc9T\xc9", "abc", "ABD", "", "z", "Zz", "\xdf"};
        const std::vector<QByteArray> numbers = {"7", "07", "-1", "", "x", "3.5", "100", "2"};
        const int n = 300;
        struct Grid : listboxcanvasData {
            explicit Grid(int n, std::mt19937& random, const std::vector<QByteArray>& texts, const std::vector<QByteArray>& numbers) {
                columncount = 3;
                textencoding = encodingByName(u"ISO Latin 1");
                auto store = std::make_shared<RowStore>(3);
                for (int i = 0; i < n; ++i) {
                    std::optional<QByteArray> text = texts[random() % texts.size()];
                    if (i == 40) text = std::nullopt;
                    store->appendRow({text, numbers[random() % numbers.size()], QByteArray::number(i)});
                }
                setrows(store);
                lastindex = listcount() - 1;
                selected.redim(listcount());
                setcell(10, 0, QString::fromUtf8("\u00e9typed"));
                setcell(11, 1, QStringLiteral("5"));
                redimcell(n, 2);  // one added row
                ++lastindex;
                setcell(n, 0, QStringLiteral("added"));
                setcell(n, 1, QStringLiteral("-2"));
                setcell(n, 2, QString::number(n));
            }
        } g(n, random, texts, numbers);
        // A click that turns or keeps the order of the sort before is answered from what that
        // sort left; a cell changed in between (typed, or a row removed) makes it read the keys again.
        struct Click {
            int column;
            bool descending;
            int typedRow = -1;  // before the click, this row's key is typed anew
            int removedRow = -1;  // before the click, this row goes
        };
        const Click clicks[] = {{0, false}, {0, true}, {0, false}, {0, false}, {1, false}, {1, true}, {1, true},
                                {1, false}, {0, true}, {0, false, 7}, {0, true}, {1, false}, {1, true, -1, 20},
                                {1, false}, {0, true}};
        for (const Click& click : clicks) {
            const bool numeric = click.column == 1;
            if (click.typedRow >= 0) g.setcell(click.typedRow, click.column, QStringLiteral("A"));
            if (click.removedRow >= 0) g.removerow(click.removedRow);
            std::vector<QString> keys;
            std::vector<int> before;
            for (int r = 0; r < g.listcount(); ++r) {
                keys.push_back(g.cell(r, click.column));
                before.push_back(g.cell(r, 2).toInt());
            }
            const std::vector<int> places = literalSelectionSort(keys, numeric, click.descending);
            if (inBackground) {
                CellMatrix copy = g.matrix();
                const std::shared_ptr<const listboxcanvasData::SortMemory> memory = g.sortmemory();
                listboxcanvasData::SortOutcome sorted = listboxcanvasData::sortoutcome(
                    copy, click.column, numeric, click.descending, g.sortencoding(), memory.get());
                copy.permuteRows(sorted.order);
                g.takesortedcells(std::move(copy), click.column, numeric, click.descending, std::move(sorted.tied));
                ASSERT_TRUE(g.sortmemory() && g.sortmemory()->ahead);
            } else if (click.descending) {
                g.sortRecordsetDesc(click.column, numeric);
            } else {
                g.sortRecordsetAsc(click.column, numeric);
            }
            for (int r = 0; r < g.listcount(); ++r)
                ASSERT_EQ(g.cell(r, 2).toInt(), before[size_t(places[size_t(r)])])
                    << "column " << click.column << (click.descending ? " descending" : " ascending") << ", row " << r;
        }
    }
}
