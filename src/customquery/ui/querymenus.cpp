#include "customquery/ui/querymenus.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "customquery/queryhistory.h"
#include "customquery/querysecrets.h"
#include "customquery/ui/favoriteseditor.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/queryrunner.h"
#include "mainwindow/ui/programprefshost.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QTextEdit>

namespace varo {

namespace {

// The favourites popup's fixed rows; the favourites follow them.
constexpr int kSelectFavoriteRow = 0;
constexpr int kSaveFavoriteRow = 1;
constexpr int kEditFavoritesRow = 2;
constexpr int kFirstFavoriteRow = 4;

const QString& historyPlaceholder() {
    static const QString text = QStringLiteral("Select query from history...");
    return text;
}

QStringList popupRows(const QComboBox& popup) {
    QStringList rows;
    for (int i = 0; i < popup.count(); ++i) rows << popup.itemText(i);
    return rows;
}

} // namespace

void recordqueryhistory(TableBrowser& window, const QString& statement) {
    // The popup shows what the file keeps: neither holds a password.
    const QString text = hidePasswords(statement);
    QComboBox& history = *QueryPage::in(window).PopupMenu5();
    if (historyHasRow(popupRows(history), text)) return;
    history.insertItem(1, text);
    addToStoredHistory(Prefsmodule.last20queries, text, Prefsmodule.numberofqueriestostore);
    guarded(QStringLiteral("recordqueryhistory"), [] { Prefsmodule.savepreferences(programPrefsHost()); }, &window);
}

void QueryRunner::bindMenus() {
    // activated is the user's choice only; rows the program selects run no handler.
    connect(p_.PopupMenu5(), &QComboBox::activated, this, [this](int row) { PopupMenu5_Change(row); });
    connect(p_.PopupMenu4(), &QComboBox::activated, this, [this](int row) { PopupMenu4_Change(row); });
}

void QueryRunner::PopupMenu5_Change(int row) {
    const QString text = p_.PopupMenu5()->itemText(row);
    if (row <= 0 || text.compare(historyPlaceholder(), Qt::CaseInsensitive) == 0) return;
    // Into the editor only; the user runs it.
    p_.EditField2()->setPlainText(text);
    p_.PopupMenu4()->setCurrentIndex(kSelectFavoriteRow);
}

void QueryRunner::PopupMenu4_Change(int row) {
    clearResultList();
    QComboBox& popup = *p_.PopupMenu4();
    // The fixed rows go by their place, so a favourite that happens to be named like one of
    // them is still only a favourite.
    switch (row) {
    case kSelectFavoriteRow:
        return;
    case kSaveFavoriteRow: {
        if (const std::optional<QString> name = ContentPage::askQueryName(w_)) {
            popup.insertItem(std::min(kFirstFavoriteRow, popup.count()), *name);
            Prefsmodule.customqueryfavs.insert(std::min<qsizetype>(1, Prefsmodule.customqueryfavs.size()),
                                               makeQueryFavorite(*name, hidePasswords(queryEditorText(*p_.EditField2()))));
            guarded(QStringLiteral("savefavorite"), [] { Prefsmodule.savepreferences(programPrefsHost()); }, &w_);
        }
        popup.setCurrentIndex(kSelectFavoriteRow);
        return;
    }
    case kEditFavoritesRow:
        Module1::pwindow = &w_;
        EditFavorites::open(w_);
        popup.setCurrentIndex(kSelectFavoriteRow);
        return;
    default:
        break;
    }
    if (row < kFirstFavoriteRow) return;
    p_.PopupMenu5()->setCurrentIndex(0);
    const QString name = popup.itemText(row);
    const qsizetype at = findQueryFavorite(Prefsmodule.customqueryfavs, name);
    if (at > 0) p_.EditField2()->setPlainText(queryFavoriteQuery(Prefsmodule.customqueryfavs.at(at)));
}

} // namespace varo
