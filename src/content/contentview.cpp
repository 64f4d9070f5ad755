/*
 * Works out scrolling, column widths, popup positions and key membership for the content page from
 * the values passed in.
 */
#include "content/contentview.h"

namespace varo {

int scrollMaximum(int gridHeight, int rowHeight, qsizetype rowCount) {
    if (rowHeight <= 0) return 0;
    // A grid 216 high with rows of 20 shows 10 rows, so 25 rows give a maximum of 16.
    const double visible = double(gridHeight - 16) / double(rowHeight);
    if (visible >= double(rowCount)) return 0;
    return int(double(rowCount) - visible + 1);
}

bool isFittedColumnType(const QString& type) {
    static const QString unfitted = QStringLiteral("tinyblobmediumbloblongblobtinytextmediumtextlongtext");
    // Finds the type anywhere inside the joined names, so plain blob and text match too; an empty
    // type would match as well, hence its own test.
    return type.isEmpty() || !unfitted.contains(type, Qt::CaseInsensitive);
}

int fittedColumnWidth(int headingWidth, int widestCellWidth) {
    return widestCellWidth > headingWidth ? widestCellWidth + 15 : headingWidth + 21;
}

const QStringList& encodingPopupItems() {
    static const QStringList items = QStringLiteral(
        "UTF8,-,Win Arabic,Win Baltic Rim,Win Cyrillic,Win Greek,Win Latin 1,Win Latin 2,Win Vietnamese,-,"
        "K018-R,-,Shift-JIS,-,ISO Arabic,ISO Cyrillic,ISO Greek,ISO Hebrew,ISO Latin 1,ISO Latin 2").split(u',');
    return items;
}

int encodingPopupIndex(const QString& name) {
    if (name == QLatin1StringView("-")) return -1;
    const QStringList& items = encodingPopupItems();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool isKeyField(const QString& name, const QString& contentprimkeyname) {
    // Splitting an empty key list gives one empty name, which an empty field name would equal.
    if (name.isEmpty()) return false;
    for (const QString& key : contentprimkeyname.split(u','))
        if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace varo
