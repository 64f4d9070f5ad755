#pragma once
// Answers to the questions, text prompts and pop-up menus that a command under test shows, given
// as the user gives them: a timer looks for the dialog or menu while the command's own modal loop
// runs, reads what it shows and presses its button or picks its entry. Header-only, since only
// the programs that link the windows use it.
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputapprovalmodal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace varo::test {

// Runs answer every 20 ms until it says it has answered; the watch then ends.
inline void whenShown(std::function<bool()> answer) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (answer()) timer->deleteLater();
    });
    timer->start();
}

// What the approval question showed: its text and its second button's caption.
struct Question {
    QString text;
    QString second;
    bool asked = false;
};
// Answers the next approval question with "Okay" (ok) or "Cancel"; what it showed goes to seen.
inline void answerNextQuestion(bool ok, Question* seen = nullptr) {
    whenShown([ok, seen] {
        auto* dialog = qobject_cast<GeneralApprovalModal*>(QApplication::activeModalWidget());
        if (!dialog) return false;
        if (seen) *seen = {dialog->StaticText1()->text(), dialog->PushButton2()->text(), true};
        if (ok) dialog->PushButton1_Action();
        else dialog->PushButton2_Action();
        return true;
    });
}

// Picks entry `index` (from 0) of the next pop-up menu with the keyboard, or dismisses the menu
// with -1.
inline void pickFromNextMenu(int index) {
    whenShown([index] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        if (index < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            for (int i = 0; i <= index; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        return true;
    });
}

// While it lives, answers every pop-up menu shown with the next of picks: the index of the entry
// to choose, or nothing to dismiss the menu; a menu beyond the picks is dismissed. menus holds
// the entries of each menu shown, in turn. Ending with its scope, it never answers a menu of a
// later test.
class MenuAnswers {
public:
    explicit MenuAnswers(QList<std::optional<int>> picks = {}) : picks(std::move(picks)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    MenuAnswers(const MenuAnswers&) = delete;
    MenuAnswers& operator=(const MenuAnswers&) = delete;

    QList<std::optional<int>> picks;
    QList<QStringList> menus;

private:
    void answer() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu == answered_) return;
        answered_ = menu;
        QStringList entries;
        for (const QAction* action : menu->actions()) entries << action->text();
        menus << entries;
        const std::optional<int> pick = picks.isEmpty() ? std::nullopt : picks.takeFirst();
        if (!pick || *pick < 0 || *pick >= menu->actions().size()) {
            menu->close();
            return;
        }
        menu->setActiveAction(menu->actions().at(*pick));
        QTest::keyClick(menu, Qt::Key_Return);
    }
    QTimer timer_;
    QPointer<QMenu> answered_;
};

// While it lives, answers every text input dialog shown: typed is typed in and "Okay" pressed,
// or, when there is nothing to type, "Cancel". prompts holds the prompt of each dialog, in turn.
class InputAnswers {
public:
    explicit InputAnswers(std::optional<QString> typed) : typed(std::move(typed)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    InputAnswers(const InputAnswers&) = delete;
    InputAnswers& operator=(const InputAnswers&) = delete;

    std::optional<QString> typed;
    QStringList prompts;

private:
    void answer() {
        auto* dialog = qobject_cast<InputApprovalModal*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        prompts << dialog->StaticText1()->text();
        if (typed) {
            dialog->EditField1()->setText(*typed);
            dialog->PushButton3_Action();
        } else {
            dialog->PushButton4_Action();
        }
    }
    QTimer timer_;
};

} // namespace varo::test
