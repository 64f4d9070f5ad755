/*
 * Carries the settings code's requests to the program's menu, windows and message box. One
 * stateless object serves every caller.
 */
#include "mainwindow/ui/programprefshost.h"

#include "app/ui/tablebrowsermenu.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

namespace varo {

namespace {

class ProgramPrefsHost final : public PrefsHost {
public:
    void setDontDingTick(bool ticked) const override {
        TableBrowserMenu::instance()->setTicked(QStringLiteral("FileDontDing"), ticked);
    }

    std::optional<QPoint> frontWindowPosition() const override {
        QWidget* front = TableBrowserMenu::frontWindow();
        if (!front) {
            // With no front window, the last one in TableBrowser's list stands in; nullopt means
            // that no window is open.
            const auto windows = TableBrowser::all();
            if (windows.isEmpty()) return std::nullopt;
            front = windows.last();
        }
        return front->pos();
    }

    void showMessage(const QString& message) const override { MsgBox(message); }
};

} // namespace

const PrefsHost& programPrefsHost() {
    // Made at the first call and kept until the program ends, so callers may hold the reference.
    static const ProgramPrefsHost host;
    return host;
}

} // namespace varo
