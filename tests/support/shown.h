#pragma once
// The messages and beeps a window test's code would have shown, recorded instead of shown.
#include "platform/ui/messagebox.h"

#include <QStringList>

namespace varo::test {

struct Shown {
    QStringList messages;
    int beeps = 0;
    void install() {
        Presenter p;
        p.messageBox = [this](const QString& m, QWidget*) { messages << m; };
        p.beep = [this] { ++beeps; };
        setPresenter(p);
    }
    void clear() {
        messages.clear();
        beeps = 0;
    }
    QString all() const { return messages.join(" | "); }
};

} // namespace varo::test
