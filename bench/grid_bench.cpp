// The content grid's speed and memory, each figure in one run against its own yardstick:
//   - painting a full window at random scroll positions with 1,000,000 rows against 1,000 rows;
//   - the heap taken by 1,000,000 rows x 10 columns of short texts handed to the grid, against
//     1.5 times the texts' bytes plus 16 bytes a cell;
//   - sorting 1,000,000 rows by a text and by a numeric column, three heading clicks in a row,
//     each against std::stable_sort of the same keys.
// Medians of several runs. Needs no server.
#include "controls/gridsort.h"
#include "controls/ui/listboxcanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

using namespace varo;

namespace {

constexpr int kColumns = 10;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void verdict(const char* name, double value, const char* unit, double bound) {
    std::printf("%s: %.3f %s (bound: %.3f %s) %s\n", name, value, unit, bound, unit, value <= bound ? "ok" : "over");
    std::fflush(stdout);
}

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Short texts: 3 to 12 letters; a number with two decimals in column 1; one of ten whole numbers
// in column 2 (a column of many equal keys).
std::shared_ptr<RowStore> makeRows(int rows, std::mt19937& random) {
    auto store = std::make_shared<RowStore>(kColumns);
    std::uniform_int_distribution<int> length(3, 12), letter(0, 51), number(0, 999999);
    char buffer[kColumns][16];
    const char* values[kColumns];
    unsigned long lengths[kColumns];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c == 1) {
                lengths[c] = unsigned(std::snprintf(buffer[c], sizeof buffer[c], "%d.%02d", number(random), number(random) % 100));
            } else if (c == 2) {
                lengths[c] = unsigned(std::snprintf(buffer[c], sizeof buffer[c], "%d", number(random) % 10));
            } else {
                const int n = length(random);
                for (int i = 0; i < n; ++i) {
                    const int l = letter(random);
                    buffer[c][i] = char(l < 26 ? 'a' + l : 'A' + l - 26);
                }
                lengths[c] = unsigned(n);
            }
            values[c] = buffer[c];
        }
        store->appendRow(values, lengths);
    }
    return store;
}

void setUpColumns(listboxcanvasData& grid) {
    grid.columncount = kColumns;
    grid.myfieldschema = std::make_shared<FieldSchemaClass>();
    for (int c = 0; c < kColumns; ++c) {
        auto record = std::make_shared<ColumnClass>();
        record->widthactual = 100;
        record->rjustified = c == 1;
        grid.column.append(record);
        grid.heading.append(QStringLiteral("field%1").arg(c));
        grid.myfieldschema->idxfield.push_back(mysqlFieldClass{});
    }
}

void fill(listboxcanvasData& grid, std::shared_ptr<const RowStore> rows) {
    grid.setrows(std::move(rows));
    grid.lastindex = grid.listcount() - 1;
    grid.selected.redim(grid.listcount());
}

// Milliseconds for `paints` full passes at random scroll positions.
double paintTime(listboxcanvasClass& grid, int paints, std::mt19937& random) {
    QImage surface(grid.size(), QImage::Format_ARGB32_Premultiplied);
    const int visible = (grid.height() - 16) / grid.data().defaultrowheight;
    std::uniform_int_distribution<int> position(0, std::max(0, grid.listcount() - visible));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < paints; ++i) {
        grid.change()->scrollposition = position(random);
        QPainter p(&surface);
        grid.candraw(p);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void benchPainting(std::mt19937& random) {
    listboxcanvasClass small, large;
    for (listboxcanvasClass* g : {&small, &large}) {
        g->setcontentpagelayout();
        g->setwindowparts(nullptr, nullptr, [] { return false; });  // an active window
        setUpColumns(*g->change());
    }
    fill(*small.change(), makeRows(1000, random));
    fill(*large.change(), makeRows(1000000, random));
    paintTime(small, 20, random);  // warm the fonts and caches
    paintTime(large, 20, random);
    std::vector<double> ratios;
    for (int run = 0; run < 7; ++run) {
        const double a = paintTime(small, 100, random);
        const double b = paintTime(large, 100, random);
        ratios.push_back(b / a);
    }
    verdict("grid_paint_1m_rows_over_1k_rows", median(ratios), "ratio", 1.2);
}

void benchMemory(std::mt19937& random) {
    std::vector<double> used, bounds;
    for (int run = 0; run < 3; ++run) {
        malloc_trim(0);
        const size_t before = heapInUse();
        listboxcanvasData grid;
        setUpColumns(grid);
        std::shared_ptr<RowStore> rows = makeRows(1000000, random);
        const double raw = double(rows->contentBytes());
        fill(grid, std::move(rows));
        const size_t after = heapInUse();
        used.push_back(double(after - before) / 1e6);
        bounds.push_back((1.5 * raw + 16.0 * 1000000.0 * kColumns) / 1e6);
    }
    verdict("grid_fill_memory_1m_rows_x_10_columns", median(used), "MB", median(bounds));
}

template <typename Key, typename Less>
double stableSortTime(const std::vector<Key>& keys, Less less) {
    std::vector<Key> copy = keys;
    QElapsedTimer timer;
    timer.start();
    std::stable_sort(copy.begin(), copy.end(), less);
    return double(timer.nsecsElapsed()) / 1e6;
}

void benchSorting(std::mt19937& random) {
    listboxcanvasData grid;
    setUpColumns(grid);
    const std::shared_ptr<const RowStore> rows = makeRows(1000000, random);
    std::vector<QString> texts;
    std::vector<double> numbers, fewNumbers;
    for (qsizetype r = 0; r < rows->rowCount(); ++r) {
        texts.push_back(QString::fromUtf8(rows->cell(r, 0)));
        numbers.push_back(textvalue(rows->cell(r, 1)));
        fewNumbers.push_back(textvalue(rows->cell(r, 2)));
    }
    struct Figure {
        const char* name;
        int column;
        bool numeric;
        const std::vector<double>* keys;
    };
    const Figure figures[] = {
        {"grid_sort_text_1m_rows", 0, false, nullptr},
        {"grid_sort_numeric_1m_rows", 1, true, &numbers},
        {"grid_sort_numeric_10_values_1m_rows", 2, true, &fewNumbers},
    };
    for (const Figure& f : figures) {
        // Three clicks on the heading as they come (ascending, descending, ascending again):
        // the later ones find the rows in the order the earlier one left.
        std::vector<double> ratios[3];
        for (int run = 0; run < 5; ++run) {
            fill(grid, rows);
            for (int click = 0; click < 3; ++click) {
                const bool descending = click == 1;
                QElapsedTimer timer;
                timer.start();
                if (descending) grid.sortRecordsetDesc(f.column, f.numeric);
                else grid.sortRecordsetAsc(f.column, f.numeric);
                const double ours = double(timer.nsecsElapsed()) / 1e6;
                double peer;
                if (f.numeric)
                    peer = descending ? stableSortTime(*f.keys, std::greater<double>()) : stableSortTime(*f.keys, std::less<double>());
                else
                    peer = stableSortTime(texts, [descending](const QString& a, const QString& b) {
                        return descending ? textcompare(a, b) > 0 : textcompare(a, b) < 0;
                    });
                ratios[click].push_back(ours / peer);
            }
        }
        for (int click = 0; click < 3; ++click) {
            const std::string name = std::string(f.name) + "_click" + std::to_string(click + 1) + "_over_stable_sort";
            verdict(name.c_str(), median(ratios[click]), "ratio", 2.0);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::mt19937 random(1234);
    benchMemory(random);
    benchPainting(random);
    benchSorting(random);
    return 0;
}
