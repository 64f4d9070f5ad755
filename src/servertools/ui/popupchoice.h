#pragma once
// The server tools' pop-up menus: the items shown at the pointer, the index chosen given back,
// nothing when the menu is dismissed.
#include <QStringList>

#include <optional>

namespace varo {

class TableBrowser;

std::optional<int> chooseFromPopup(TableBrowser& window, const QStringList& items);

} // namespace varo
