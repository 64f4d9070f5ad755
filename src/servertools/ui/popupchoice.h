#pragma once
// The server tools' pop-up menus: the items shown at the pointer, the index chosen given back,
// nothing when the menu is dismissed. Tests replace it to answer without a menu.
#include <QStringList>

#include <functional>
#include <optional>

namespace varo {

class TableBrowser;

extern std::function<std::optional<int>(TableBrowser& window, const QStringList& items)> chooseFromPopup;

} // namespace varo
