#pragma once
// The messages and beeps a window test's code would have shown, recorded instead of shown.
#include "platform/ui/messagebox.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace varo::test {

// Puts presenter in the place of the program's message box and beep for as long as it lives, and
// the one it replaced back afterwards.
class PresenterScope {
public:
    explicit PresenterScope(Presenter presenter) : previous_(setPresenter(std::move(presenter))) {}
    ~PresenterScope() { setPresenter(previous_); }
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;

private:
    Presenter previous_;
};

// Records from install() on, until it ends.
struct Shown {
    QStringList messages;
    int beeps = 0;
    void install() {
        scope_.reset();
        scope_.emplace(Presenter{[this](const QString& m, QWidget*) { messages << m; }, [this] { ++beeps; }});
    }
    void clear() {
        messages.clear();
        beeps = 0;
    }
    QString all() const { return messages.join(" | "); }

private:
    std::optional<PresenterScope> scope_;
};

// Records from its making on, for a test that wants it in one scope.
struct ShownInScope : Shown {
    ShownInScope() { install(); }
};

} // namespace varo::test
