/*
 * Holds the press, drag and popup state of a footer item and computes the pixel positions for its
 * drawing. A splitter's press stores the grab point that later drag steps subtract, so pressAt has
 * to come before dragAt. openList fills the list that list and shownEntry read, while the
 * footerbar functions work from their arguments alone.
 */
#include "controls/footerbar.h"

#include "platform/errors.h"

namespace varo {

void FooterBarModel::openList() {
    // Splitting an empty string would give one blank entry, so empty popupitems leave popuplist as
    // it is.
    if (type == FooterPopup && !popupitems.isEmpty()) popuplist = popupitems.split(QLatin1Char(','));
}

QString FooterBarModel::list(qint32 index) const {
    checkIndex(index, popuplist.size());
    return popuplist.at(index);
}

bool FooterBarModel::pressAt(int x, int y) {
    setPressedState(true);
    if (type == FooterToggle) state = state == 0 ? 1 : 0;
    // Pressed is already set here, so a popup keeps its pressed look until setPressedState(false).
    if (type == FooterPopup) return false;
    if (type == FooterSplitterUpDown || type == FooterSplitterSideways) {
        startx = x;
        starty = y;
    }
    return true;
}

TopLimits FooterBarModel::topLimits(int windowHeight, int parentOffset) const {
    if (topsbyformula) return topLimitsByFormula(windowHeight, parentOffset, mintopfromwintop, maxtopfromwinheight);
    return {mintop, maxtop};
}

std::optional<SplitterStep> FooterBarModel::dragAt(int x, int y, int left, int top, int low, int high) const {
    if (isrightend) return std::nullopt;
    // y is relative to the item: grabbed at 4 and now at 9, the offset passed on is 5.
    if (type == FooterSplitterUpDown) return dragUpDown(top, y - starty, low, high);
    if (type == FooterSplitterSideways) return dragSideways(left, x - startx, minleft, maxleft);
    return std::nullopt;
}

std::optional<QString> FooterBarModel::shownEntry() const {
    // openList replaces the entries without touching listindex, so the index may lie past the new
    // end.
    if (listindex < 0 || listindex >= popuplist.size()) return std::nullopt;
    return popuplist.at(listindex);
}

namespace footerbar {

namespace {
int whole(double v) { return static_cast<int>(v); }  // toward zero
int press(bool pressed) { return pressed ? 1 : 0; }
} // namespace

int textBaseline(int height, int textsize, bool pressed) {
    // Height 22 and size 11 give 11 + 5.5 - 2 = 14.5, so 14, or 15 while pressed.
    return whole(height / 2.0 + textsize / 2.0 - 2 + press(pressed));
}

int textLeft(int width, double textWidth, bool pressed) {
    const int tw = whole(textWidth);
    return whole(width / 2.0 - tw / 2.0 + press(pressed));
}

QPoint iconOrigin(QSize item, QSize iconSize, bool pressed) {
    return {whole(item.width() / 2.0 - iconSize.width() / 2.0 + press(pressed)),
            whole(item.height() / 2.0 - iconSize.height() / 2.0 + press(pressed))};
}

QRect popupField(QSize item) {
    return {5, whole(item.height() / 2.0 - kPopupFieldHeight / 2.0), item.width() - 10, kPopupFieldHeight};
}

int popupTextBaseline() { return whole(kPopupFieldHeight / 2.0 + 5.5 - 1); }

// In a field 100 wide, 79.9 is cut to 79 and fits; 80 does not.
bool popupTextFits(double textWidth, int fieldWidth) { return whole(textWidth) < fieldWidth - 20; }

std::vector<QLine> gripLines(qint32 type, QSize item) {
    const double w2 = item.width() / 2.0;
    const double h2 = item.height() / 2.0;
    if (type == FooterSplitterUpDown) {
        std::vector<QLine> lines;
        for (double dy : {-3.0, 0.0, 3.0}) lines.emplace_back(whole(w2 - 5), whole(h2 + dy), whole(w2 + 5), whole(h2 + dy));
        return lines;
    }
    if (type == FooterSplitterSideways) {
        // Both parities keep the lines two pixels apart: width 20 gives x 9, 7, 11 and width 21
        // gives 10, 8, 12.
        const bool even = item.width() % 2 == 0;
        const double xs[3] = {even ? w2 - 1 : w2, even ? w2 - 3 : w2 - 2, even ? w2 + 1 : w2 + 2};
        std::vector<QLine> lines;
        for (double x : xs) lines.emplace_back(whole(x), whole(h2 - 4), whole(x), whole(h2 + 4));
        return lines;
    }
    return {};
}

} // namespace footerbar

} // namespace varo
