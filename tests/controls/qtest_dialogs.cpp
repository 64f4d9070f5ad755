// The one-question dialogs: their answers through Module1, their keys, their fresh state on
// every use, their layouts, the masked password entry, the reserved table name and the table
// chooser's list.
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputapprovalmodal.h"
#include "controls/ui/inputcheckboxmodal.h"
#include "controls/ui/inputsheetmodal.h"
#include "controls/ui/singlepopupmodal.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "support/shown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace varo;

namespace {

// Runs the dialog's modal show and, from inside it, step; returns whether the dialog was gone
// when the show returned.
template <typename Dialog>
bool execWith(Dialog* dialog, const std::function<void(Dialog*)>& step) {
    // The guard turns null only when the dialog object is destroyed, so the result reports
    // deletion, not mere hiding. After a true result the caller's dialog pointer dangles and must
    // not be used.
    QPointer<Dialog> guard(dialog);
    // Queued before exec() and delivered by the event loop exec() starts, so step acts on a dialog
    // that is already showing modally. The lambda holds its own copy of step, and with the dialog
    // as context the call is dropped if the dialog dies first.
    QTimer::singleShot(0, dialog, [dialog, step] {
        step(dialog);
        // A step that leaves the dialog open ends the show itself, so the test never hangs.
        QTimer::singleShot(50, dialog, [dialog] {
            // A step that answered has already hidden the dialog, and a deleted dialog cancels
            // this timer. Only an unanswered one is rejected here, 50 ms after step returns, which
            // includes a step left early by a failed check.
            if (dialog->isVisible()) dialog->done(QDialog::Rejected);
        });
    });
    // Blocks until the dialog is answered or the timer above rejects it. The dialog may already be
    // visible, as in the layout tests that show it first to take a picture.
    dialog->exec();
    // A deleteLater() waits for an event loop, and none runs between here and the return. Flushing
    // the deferred deletes by hand lets the guard see the deletion. The null receiver means
    // pending deletes of other objects run too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guard.isNull();
}

// Does nothing unless VARO_GRAB_DIR is set, so ordinary runs write no pictures. The folder has to
// exist already, because saving does not create it, and a failed save is ignored.
void saveGrab(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
    if (!folder.isEmpty()) widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each function the rows
// of its _data twin. The tests share Module1's static answers and the dialogs' current instances,
// so a test should end the dialogs it opens. Otherwise the next instance() call may hand over one
// with changed texts.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and before every data row, so an answer left
    // by one row cannot satisfy the next. It resets only the globals and closes no dialog.
    void init() {
        Module1::modalresponse = false;
        Module1::dialoguetext.clear();
        Module1::dialoguecheckbox = false;
        // Some tests leave this set to a window on their own stack, which is gone by the time the
        // next test opens a dialog.
        Module1::pwindow = nullptr;
    }

    // ---- approval dialog

    // A question names tables, fields and accounts: text that looks like markup is shown as typed.
    void questionsShowNamesAsWritten() {
        const QString name = QStringLiteral("<b>t</b><img src=\"x.png\">");
        // A failed check inside the lambda returns from the lambda alone, so the remaining labels
        // are still checked and the dialogs are still closed.
        auto check = [&](QLabel* label) {
            label->setText(name);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // Rendered as markup, the text would shrink to a bold t and an image. Being wider than
            // the literal tags shows that the tags themselves are drawn.
            QVERIFY(label->sizeHint().width() > QFontMetrics(label->font()).horizontalAdvance("<b>t</b><img"));
        };
        check(GeneralApprovalModal::instance()->StaticText1());
        check(InputApprovalModal::instance()->StaticText1());
        check(InputCheckboxModal::instance()->StaticText1());
        check(SinglePopupModal::instance()->StaticText1());
        // These dialogs now carry the markup text and were never run. They are closed so that
        // later tests, such as approvalLayout with its default text of 1, 2, 3, do not receive
        // them.
        GeneralApprovalModal::instance()->close();
        InputApprovalModal::instance()->close();
        InputCheckboxModal::instance()->close();
        SinglePopupModal::instance()->close();
    }

    // Fixes the geometry in pixels. Cancel ends at 107 + 69 = 176, 12 before Okay at 188, and Okay
    // ends at 278, 20 short of the 298 width, which matches the label's left margin.
    void approvalLayout() {
        auto* d = GeneralApprovalModal::instance();
        QCOMPARE(d->size(), QSize(298, 116));
        QCOMPARE(d->windowTitle(), QStringLiteral("Approval Request"));
        QCOMPARE(d->StaticText1()->geometry(), QRect(20, 23, 260, 48));
        QCOMPARE(d->StaticText1()->text(), QStringLiteral("1\n2\n3"));
        QCOMPARE(d->PushButton1()->geometry(), QRect(188, 83, 90, 20));
        QCOMPARE(d->PushButton1()->text(), QStringLiteral("Okay"));
        QVERIFY(d->PushButton1()->isDefault());
        QCOMPARE(d->PushButton2()->geometry(), QRect(107, 83, 69, 20));
        QCOMPARE(d->PushButton2()->text(), QStringLiteral("Cancel"));
        QCOMPARE(d->PushButton1()->font().pixelSize(), 12);
        d->StaticText1()->setText(QStringLiteral("Do you want to delete all selected rows?"));
        d->show();
        saveGrab(d, QStringLiteral("approval"));
        // The template argument is spelled out because a lambda cannot be deduced as a
        // std::function. Checking the result also proves that the answer destroyed the dialog.
        QVERIFY(execWith<GeneralApprovalModal>(d, [](auto* dlg) { dlg->PushButton2()->click(); }));
    }

    // In each row the start value is the opposite of the expected one, so a way of closing that
    // never writes Module1::modalresponse fails instead of passing on a leftover value.
    void approvalAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Okay") << "okay" << false << true;
        QTest::newRow("Cancel after an earlier true") << "cancel" << true << false;
        QTest::newRow("Return") << "return" << false << true;
        QTest::newRow("Return with the focus on Cancel") << "returnOnCancel" << false << true;
        QTest::newRow("Space on focused Cancel") << "spaceOnCancel" << true << false;
        QTest::newRow("closed by the window manager") << "close" << true << false;
    }
    void approvalAnswers() {
        QFETCH(QString, how);
        QFETCH(bool, start);
        QFETCH(bool, expected);
        // Overrides the false that init() has just set for this row.
        Module1::modalresponse = start;
        auto* d = GeneralApprovalModal::instance();
        QVERIFY(execWith<GeneralApprovalModal>(d, [how](GeneralApprovalModal* dlg) {
            if (how == "okay") dlg->PushButton1()->click();
            else if (how == "cancel") dlg->PushButton2()->click();
            else if (how == "return") QTest::keyClick(dlg, Qt::Key_Return);
            else if (how == "returnOnCancel") {
                // Qt normally lets a focused auto-default button take over Return. This row
                // expects true, so Return has to reach Okay even while Cancel holds the focus.
                dlg->PushButton2()->setFocus();
                QTest::keyClick(dlg->PushButton2(), Qt::Key_Return);
            } else if (how == "spaceOnCancel") {
                // Space presses the button that has the focus, unlike Return, so the same starting
                // position gives the opposite answer, false.
                dlg->PushButton2()->setFocus();
                QTest::keyClick(dlg->PushButton2(), Qt::Key_Space);
            } else if (how == "close") dlg->close();
        }));
        QCOMPARE(Module1::modalresponse, expected);
    }

    // QDialog rejects on Escape by default, and this dialog must not. Visibility is sampled
    // straight after the key and before Okay is clicked, since the click closes the dialog in any
    // case.
    void approvalEscapePressesNothing() {
        Module1::modalresponse = true;
        auto* d = GeneralApprovalModal::instance();
        bool stillOpen = false;
        execWith<GeneralApprovalModal>(d, [&stillOpen](GeneralApprovalModal* dlg) {
            QTest::keyClick(dlg, Qt::Key_Escape);
            stillOpen = dlg->isVisible();
            dlg->PushButton1()->click();
        });
        QVERIFY(stillOpen);
        QVERIFY(Module1::modalresponse);
    }

    void approvalIsFreshOnEveryUse() {
        QWidget opener;
        // Has to be set before instance() is called: nothing else passes the opener to the dialog,
        // whose parentwindow is compared with it below.
        Module1::pwindow = &opener;
        auto* first = GeneralApprovalModal::instance();
        // While the dialog is unanswered, instance() returns the same object. That is what lets an
        // opener set the button text, the message and so on through separate calls.
        QCOMPARE(GeneralApprovalModal::instance(), first);
        QCOMPARE(first->parentwindow.data(), &opener);
        first->PushButton2()->setText(QStringLiteral("No"));
        first->StaticText1()->setText(QStringLiteral("Would you like to grab the headers?"));
        QVERIFY(execWith<GeneralApprovalModal>(first, [](auto* dlg) { dlg->PushButton2()->click(); }));

        // With the opener cleared, the second dialog must have a null parentwindow as well as the
        // default texts. Anything carried over from the first would show in one of these checks.
        Module1::pwindow = nullptr;
        auto* second = GeneralApprovalModal::instance();
        QCOMPARE(second->PushButton2()->text(), QStringLiteral("Cancel"));
        QCOMPARE(second->StaticText1()->text(), QStringLiteral("1\n2\n3"));
        QVERIFY(second->parentwindow.isNull());
        QVERIFY(execWith<GeneralApprovalModal>(second, [](auto* dlg) { dlg->PushButton1()->click(); }));
    }

    void approvalShownWithoutExec() {
        // An opener that shows the dialog and lets it answer later gets a new one on its next
        // touch once this one has closed.
        auto* d = GeneralApprovalModal::instance();
        // Tracks the first dialog through the checks below, where the raw pointer alone could not
        // tell whether the object still exists.
        QPointer<GeneralApprovalModal> guard(d);
        d->show();
        d->PushButton1()->click();
        QVERIFY(Module1::modalresponse);
        // Two outcomes are accepted: a different object, or the old one already destroyed. The
        // second alternative covers a new dialog that happens to be allocated at the old address.
        QVERIFY(GeneralApprovalModal::instance() != d || guard.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        // The check above already asked for a new instance, so that one is answered and its
        // deferred delete flushed. Otherwise it would stay current for the next test.
        GeneralApprovalModal::instance()->PushButton2()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void approvalPlacedOverItsOpener() {
        QWidget opener;
        opener.setGeometry(100, 50, 900, 500);
        auto* d = GeneralApprovalModal::instance();
        Module1::placedialog(d, &opener);
        // Centred across the opener and level with its top: 100 + 900 / 2 - 298 / 2 = 401, and y
        // stays 50. The opener is never shown, so only its set geometry counts.
        QCOMPARE(d->geometry().topLeft(), QPoint(401, 50));
        QVERIFY(execWith<GeneralApprovalModal>(d, [](auto* dlg) { dlg->PushButton2()->click(); }));
    }

    void approvalGrowsForALongMessage() {
        auto* d = GeneralApprovalModal::instance();
        QStringList tables;
        // Forty names joined by commas need far more than the three lines the 48 pixel label has
        // room for.
        for (int i = 0; i < 40; ++i) tables << QStringLiteral("table_%1").arg(i);
        d->StaticText1()->setText(QStringLiteral("Are you sure you want to delete tables: ") + tables.join(QStringLiteral(", ")));
        // Called after the text is set, because the new height depends on how the message wraps in
        // the fixed 260 width.
        d->growformessage();
        const int labelHeight = d->StaticText1()->height();
        QVERIFY(labelHeight > 48);
        // The dialog gains exactly what the label gains. A label 80 high would make it 116 + 80 -
        // 48 = 148, with the buttons at 148 - 33 = 115, the same distance from the bottom as 83 in
        // the 116 high layout.
        QCOMPARE(d->height(), 116 + labelHeight - 48);
        QCOMPARE(d->PushButton1()->y(), d->height() - 33);
        QCOMPARE(d->PushButton2()->y(), d->height() - 33);
        QCOMPARE(d->StaticText1()->width(), 260);
        d->show();
        saveGrab(d, QStringLiteral("approval-grown"));
        QVERIFY(execWith<GeneralApprovalModal>(d, [](auto* dlg) { dlg->PushButton1()->click(); }));
    }

    // ---- text input dialogs

    void inputLayout() {
        // Both dialogs exist before the first pass begins, so neither may disturb the other. The
        // casts give the list one element type, as the two classes share only the base used here.
        for (TextInputDialog* d : {static_cast<TextInputDialog*>(InputApprovalModal::instance()),
                                   static_cast<TextInputDialog*>(InputSheetModal::instance())}) {
            QCOMPARE(d->size(), QSize(292, 137));
            QCOMPARE(d->windowTitle(), QStringLiteral("Input Modal"));
            QCOMPARE(d->StaticText1()->geometry(), QRect(16, 14, 260, 47));
            QCOMPARE(d->StaticText1()->text(), QStringLiteral("Label:"));
            QCOMPARE(d->EditField1()->geometry(), QRect(17, 68, 256, 22));
            QCOMPARE(d->EditField1()->echoMode(), QLineEdit::Normal);
            QCOMPARE(d->PushButton3()->geometry(), QRect(184, 102, 90, 20));
            QCOMPARE(d->PushButton3()->text(), QStringLiteral("Okay"));
            QVERIFY(d->PushButton3()->isDefault());
            QCOMPARE(d->PushButton4()->geometry(), QRect(103, 102, 69, 20));
            QCOMPARE(d->PushButton4()->text(), QStringLiteral("Cancel"));
            // Widened: label and field stretch, buttons keep to the right edge.
            d->show();
            // The dialog is shown first because Qt holds back a hidden widget's resize event until
            // it is shown. The extra 100 pixels go to the field, 256 to 356, and to the label, 260
            // to 360, and they shift the buttons from 184 to 284 and from 103 to 203.
            d->resize(392, 137);
            QCOMPARE(d->EditField1()->width(), 356);
            QCOMPARE(d->StaticText1()->width(), 360);
            QCOMPARE(d->PushButton3()->x(), 284);
            QCOMPARE(d->PushButton4()->x(), 203);
            // Back to the normal width, so the saved picture shows the dialog as it opens.
            d->resize(292, 137);
            d->StaticText1()->setText(QStringLiteral("What would you like to name the new database?"));
            d->show();
            saveGrab(d, d->objectName());
            QVERIFY(execWith<TextInputDialog>(d, [](auto* dlg) { dlg->PushButton4()->click(); }));
        }
    }

    // The text column is what Module1::dialoguetext must hold afterwards. The test puts the word
    // earlier there first, so the empty row proves that Okay stores an empty string and the Cancel
    // rows prove that nothing is stored.
    void inputAnswers_data() {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty field, Okay") << false << "" << "okay" << true << "";
        QTest::newRow("blanks kept") << false << "  word  " << "okay" << true << "  word  ";
        QTest::newRow("Return in the field") << false << "newdb" << "return" << true << "newdb";
        QTest::newRow("Cancel keeps the earlier text") << false << "typed" << "cancel" << false << "earlier";
        QTest::newRow("sheet, Okay") << true << "Tab 4" << "okay" << true << "Tab 4";
        QTest::newRow("sheet, Cancel") << true << "x" << "cancel" << false << "earlier";
        // Forty characters must survive in an ordinary field, in contrast to the 16 that a
        // password entry accepts.
        QTest::newRow("long plain text is not cut") << false << QString(40, QLatin1Char('a')) << "okay" << true
                                                     << QString(40, QLatin1Char('a'));
    }
    void inputAnswers() {
        QFETCH(bool, sheet);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(bool, response);
        QFETCH(QString, text);
        Module1::dialoguetext = QStringLiteral("earlier");
        TextInputDialog* d = sheet ? static_cast<TextInputDialog*>(InputSheetModal::instance())
                                   : static_cast<TextInputDialog*>(InputApprovalModal::instance());
        QVERIFY(execWith<TextInputDialog>(d, [typed, how](TextInputDialog* dlg) {
            dlg->EditField1()->setFocus();
            QTest::keyClicks(dlg->EditField1(), typed);
            // The last branch sends Return to the field, not to a button. QLineEdit leaves the key
            // unaccepted, so it travels up to the dialog and triggers the default button, Okay.
            if (how == "okay") dlg->PushButton3()->click();
            else if (how == "cancel") dlg->PushButton4()->click();
            else QTest::keyClick(dlg->EditField1(), Qt::Key_Return);
        }));
        QCOMPARE(Module1::modalresponse, response);
        QCOMPARE(Module1::dialoguetext, text);
    }

    void sheetIsWindowModalOverTheFrontWindow() {
        QWidget front;
        front.show();
        // Has to come before instance(): the sheet is expected to take the active window as its
        // parent, and Module1::pwindow is null here.
        QApplication::setActiveWindow(&front);
        auto* sheet = InputSheetModal::instance();
        QCOMPARE(sheet->parentWidget(), &front);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // The sheet is a child of front, a local variable, so it is finished and deleted before
        // front goes out of scope and would delete it itself.
        QVERIFY(execWith<TextInputDialog>(sheet, [](auto* dlg) { dlg->PushButton4()->click(); }));
        QApplication::setActiveWindow(nullptr);
    }

    void inputKeys() {
        // Escape does nothing; Tab moves on and types no tab character.
        auto* d = InputApprovalModal::instance();
        QPointer<QWidget> field = d->EditField1();
        // These results are copied out while the step runs, because the dialog and its field may
        // be destroyed by the time execWith returns.
        bool open = false;
        QString afterTab;
        QWidget* focusAfterTab = nullptr;
        execWith<TextInputDialog>(d, [&](TextInputDialog* dlg) {
            dlg->activateWindow();
            dlg->EditField1()->setFocus();
            QTest::keyClicks(dlg->EditField1(), QStringLiteral("ab"));
            // QLineEdit passes Escape on to its dialog, where QDialog would normally reject. The
            // dialog has to swallow it for open to come out true.
            QTest::keyClick(dlg->EditField1(), Qt::Key_Escape);
            open = dlg->isVisible();
            QTest::keyClick(dlg->EditField1(), Qt::Key_Tab);
            afterTab = dlg->EditField1()->text();
            focusAfterTab = dlg->focusWidget();
            dlg->PushButton4()->click();
        });
        QVERIFY(open);
        QCOMPARE(afterTab, QStringLiteral("ab"));
        QVERIFY(focusAfterTab != nullptr);
        QVERIFY(focusAfterTab != field.data());
        QVERIFY(!Module1::modalresponse);
    }

    void inputIsFreshOnEveryUse() {
        auto* first = InputApprovalModal::instance();
        first->StaticText1()->setText(QStringLiteral("Specify a new password for bob"));
        // Switches the field to masked entry with a length limit. Both settings live on the
        // widget, so a reused dialog would show them in the checks on the second one.
        first->usepasswordentry();
        first->EditField1()->setText(QStringLiteral("secret"));
        QVERIFY(execWith<TextInputDialog>(first, [](auto* dlg) { dlg->PushButton4()->click(); }));
        auto* second = InputApprovalModal::instance();
        QVERIFY(second != first);
        QCOMPARE(second->StaticText1()->text(), QStringLiteral("Label:"));
        QCOMPARE(second->EditField1()->text(), QString());
        QCOMPARE(second->EditField1()->echoMode(), QLineEdit::Normal);
        // 32767 is QLineEdit's own default, so the password limit has not been carried over.
        QCOMPARE(second->EditField1()->maxLength(), 32767);
        QVERIFY(execWith<TextInputDialog>(second, [](auto* dlg) { dlg->PushButton4()->click(); }));
    }

    // The twenty letters a to t are cut to the first sixteen, a to p, whether they arrive as
    // single keys or in one piece.
    void passwordEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "pw1" << false << "pw1";
        QTest::newRow("typed past 16") << "abcdefghijklmnopqrst" << false << "abcdefghijklmnop";
        QTest::newRow("set past 16, as a paste does") << "abcdefghijklmnopqrst" << true << "abcdefghijklmnop";
    }
    void passwordEntry() {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, expected);
        auto* d = InputApprovalModal::instance();
        d->usepasswordentry();
        QCOMPARE(d->EditField1()->echoMode(), QLineEdit::Password);
        QString shown;
        QVERIFY(execWith<TextInputDialog>(d, [&](TextInputDialog* dlg) {
            // insert() puts the whole string in with one call, as a paste does, so the limit must
            // be enforced by the field itself and not by a filter on key presses.
            if (paste) dlg->EditField1()->insert(typed);
            else QTest::keyClicks(dlg->EditField1(), typed);
            // Read before Okay, since accepting empties a masked field, as
            // handMaskedFieldIsClearedToo checks. The display must not contain the first typed
            // character.
            shown = dlg->EditField1()->displayText();
            dlg->PushButton3()->click();
        }));
        QVERIFY(!shown.contains(expected.left(1)));
        QVERIFY(Module1::modalresponse);
        QCOMPARE(Module1::dialoguetext, expected);
        // Hands over the password and empties Module1::dialoguetext in the same call, so the
        // comparison with that global has to come before it.
        const QString taken = TextInputDialog::takePassword();
        QCOMPARE(taken, expected);
        QCOMPARE(Module1::dialoguetext, QString());
    }

    void handMaskedFieldIsClearedToo() {
        auto* d = InputApprovalModal::instance();
        // Masks the field directly instead of through usepasswordentry(), so the clearing has to
        // follow from the field's echo mode and not from that call having been made.
        d->EditField1()->setEchoMode(QLineEdit::Password);
        d->EditField1()->setMaxLength(16);
        QString left;
        QVERIFY(execWith<TextInputDialog>(d, [&left](TextInputDialog* dlg) {
            QTest::keyClicks(dlg->EditField1(), QStringLiteral("0123456789abcdefXYZ"));
            dlg->PushButton3()->click();
            // Read after the click but still inside the step. The test relies on the accepted
            // dialog not being destroyed until control returns to the event loop.
            left = dlg->EditField1()->text();
        }));
        QCOMPARE(left, QString());
        // Ten digits and a to f make sixteen characters, so XYZ is dropped. The field is already
        // empty by now, yet the accepted text is still waiting in the global.
        QCOMPARE(TextInputDialog::takePassword(), QStringLiteral("0123456789abcdef"));
        QVERIFY(Module1::dialoguetext.isEmpty());
    }

    void inputDraggedByItsBackground() {
        auto* d = InputApprovalModal::instance();
        d->show();
        d->move(490, 200);
        QCOMPARE(d->pos(), QPoint(490, 200));
        // Takes screen positions and works out the local one from the dialog's current place. The
        // dialog moves under the pointer, so a fixed local position would stop matching the screen
        // after the first move.
        auto send = [d](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(global - d->pos()), QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(d, &event);
        };
        // The background at (10, 100) of the dialog, that is (500, 300) on the screen.
        send(QEvent::MouseButtonPress, QPoint(500, 300), Qt::LeftButton);
        // The press point is kept in screen coordinates, 500 and 300, not as the local 10 and 100.
        QCOMPARE(d->startx, 500);
        QCOMPARE(d->starty, 300);
        send(QEvent::MouseMove, QPoint(530, 290), Qt::LeftButton);
        // The pointer went 30 right and 10 up from the press, so the dialog goes from 490, 200 to
        // 520, 190.
        QCOMPARE(d->pos(), QPoint(520, 190));
        send(QEvent::MouseMove, QPoint(531, 290), Qt::LeftButton);
        // One more pixel of pointer travel moves the dialog one pixel. Adding the full 31 from the
        // press to the already moved dialog would give 551 instead of 521.
        QCOMPARE(d->pos(), QPoint(521, 190));
        send(QEvent::MouseButtonRelease, QPoint(531, 290), Qt::NoButton);
        // The pointer travels on with no button held, and the dialog must stay where the release
        // left it.
        send(QEvent::MouseMove, QPoint(560, 290), Qt::NoButton);
        QCOMPARE(d->pos(), QPoint(521, 190));

        // A press on the field or on a button moves nothing.
        for (QWidget* control : {static_cast<QWidget*>(d->EditField1()), static_cast<QWidget*>(d->PushButton4())}) {
            const QPoint global = control->mapToGlobal(QPoint(3, 3));
            QTest::mousePress(control, Qt::LeftButton, {}, QPoint(3, 3));
            // Sent to the control itself with the left button held. A control that ignores a mouse
            // event lets it pass to its parent, so this checks that the dialog does not take such
            // a move for a drag of its background.
            QMouseEvent move(QEvent::MouseMove, QPointF(control->mapFromGlobal(global + QPoint(20, 20))),
                             QPointF(global + QPoint(20, 20)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &move);
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(3, 3));
            QCOMPARE(d->pos(), QPoint(521, 190));
            if (!InputApprovalModal::instance()->isVisible()) break;
        }
        // Ends the dialog if the presses above left it open. The deferred delete is then flushed,
        // so the next test does not start with a moved dialog.
        if (d->isVisible()) d->PushButton4()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- table name and content dialog

    void checkboxLayout() {
        // Same button spacing as the approval dialog: Cancel ends at 106 + 69 = 175, 12 before
        // Okay at 187.
        auto* d = InputCheckboxModal::instance();
        QCOMPARE(d->size(), QSize(301, 135));
        QCOMPARE(d->windowTitle(), QStringLiteral("Input Modal"));
        QCOMPARE(d->StaticText1()->geometry(), QRect(20, 11, 259, 32));
        QCOMPARE(d->StaticText1()->text(), QStringLiteral("Label:"));
        QCOMPARE(d->PushButton1()->geometry(), QRect(187, 104, 90, 20));
        QCOMPARE(d->PushButton2()->geometry(), QRect(106, 104, 69, 20));
        QCOMPARE(d->EditField1()->geometry(), QRect(21, 49, 255, 22));
        QCOMPARE(d->CheckBox1()->geometry(), QRect(21, 77, 145, 20));
        QCOMPARE(d->CheckBox1()->text(), QStringLiteral("Include Table content"));
        QCOMPARE(d->CheckBox1()->font().pixelSize(), 10);
        QVERIFY(!d->CheckBox1()->isChecked());
        d->StaticText1()->setText(QStringLiteral("What would you like to name the new table?"));
        d->EditField1()->setText(QStringLiteral("customersCopy"));
        d->show();
        saveGrab(d, QStringLiteral("inputcheckbox"));
        QVERIFY(execWith<InputCheckboxModal>(d, [](auto* dlg) { dlg->PushButton2()->click(); }));
    }

    // The closed column tells whether the first answer alone closed the dialog. The response, text
    // and box columns describe the globals after the whole run, so a refused name ends with false,
    // the result of the Cancel that follows it.
    void checkboxAnswers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("response");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("messages");
        QTest::newRow("name, ticked") << "ordersCopy" << true << false << "okay" << true << true << "ordersCopy" << true << 0;
        QTest::newRow("empty name") << "" << false << false << "okay" << true << true << "" << false << 0;
        // The box is ticked and then hidden, and the stored value must still be false: a choice
        // the user cannot see does not count.
        QTest::newRow("hidden box gives false") << "newtable" << true << true << "okay" << true << true << "newtable" << false << 0;
        // The reserved name is matched without regard to case. Blanks are not trimmed before the
        // comparison, so the row with a leading blank is accepted and stored as typed.
        QTest::newRow("reserved, capitals") << "RELATIONSHIPS" << false << false << "okay" << false << false << "before" << true << 1;
        QTest::newRow("reserved, first capital") << "Relationships" << false << false << "return" << false << false << "before" << true << 1;
        QTest::newRow("leading blank is another name") << " relationships" << false << false << "okay" << true << true << " relationships" << false << 0;
        QTest::newRow("backquote kept as typed") << "a`b" << false << false << "okay" << true << true << "a`b" << false << 0;
        QTest::newRow("Cancel keeps both globals") << "x" << false << false << "cancel" << true << false << "before" << true << 0;
    }
    void checkboxAnswers() {
        QFETCH(QString, name);
        QFETCH(bool, tick);
        QFETCH(bool, hide);
        QFETCH(QString, how);
        QFETCH(bool, closed);
        QFETCH(bool, response);
        QFETCH(QString, text);
        QFETCH(bool, box);
        QFETCH(int, messages);
        Module1::dialoguetext = QStringLiteral("before");
        // Starts as true so that rows expecting false prove that Okay wrote it, while the refused
        // and cancelled rows prove that it was left alone.
        Module1::dialoguecheckbox = true;
        // Created before the dialog runs so that it is in place when a refusal message appears.
        test::ShownInScope log;
        auto* d = InputCheckboxModal::instance();
        bool stayed = false;
        const bool gone = execWith<InputCheckboxModal>(d, [&](InputCheckboxModal* dlg) {
            dlg->EditField1()->setText(name);
            dlg->CheckBox1()->setChecked(tick);
            if (hide) dlg->CheckBox1()->hide();
            if (how == "okay") dlg->PushButton1()->click();
            else if (how == "return") QTest::keyClick(dlg->EditField1(), Qt::Key_Return);
            else dlg->PushButton2()->click();
            // Sampled at once, before the timer in execWith could close the dialog and make a
            // refusal look like an acceptance.
            stayed = dlg->isVisible();
            if (stayed) {
                // A refused name stays in the field for correction. If this check fails, the
                // lambda returns before the Cancel, and execWith's timer ends the show.
                QCOMPARE(dlg->EditField1()->text(), name);
                dlg->PushButton2()->click();  // the way out after a refused name
            }
        });
        QVERIFY(gone);
        QCOMPARE(!stayed, closed);
        QCOMPARE(Module1::modalresponse, response);
        QCOMPARE(Module1::dialoguetext, text);
        QCOMPARE(Module1::dialoguecheckbox, box);
        QCOMPARE(log.messages.size(), messages);
        // The list is empty in the rows without a message, and first() must not be called on an
        // empty list.
        if (messages)
            QCOMPARE(log.messages.first(), QStringLiteral("This is a reserved word.  Please select another name for this table."));
    }

    void checkboxIsFreshOnEveryUse() {
        QWidget opener;
        Module1::pwindow = &opener;
        auto* first = InputCheckboxModal::instance();
        QCOMPARE(first->parentwindow.data(), &opener);
        first->CheckBox1()->setChecked(true);
        first->CheckBox1()->hide();
        first->EditField1()->setText(QStringLiteral("t1"));
        QVERIFY(execWith<InputCheckboxModal>(first, [](auto* dlg) { dlg->PushButton2()->click(); }));
        auto* second = InputCheckboxModal::instance();
        QCOMPARE(second->StaticText1()->text(), QStringLiteral("Label:"));
        QCOMPARE(second->EditField1()->text(), QString());
        // The dialog has not been shown yet, so isVisible() would be false for a normal box as
        // well. isHidden() reports only an explicit hide, which is the state being checked.
        QVERIFY(!second->CheckBox1()->isHidden());
        QVERIFY(!second->CheckBox1()->isChecked());
        QVERIFY(execWith<InputCheckboxModal>(second, [](auto* dlg) { dlg->PushButton2()->click(); }));
    }

    // ---- table chooser

    void chooserListsTheWindowsTables() {
        QWidget window;
        window.setGeometry(100, 50, 900, 500);
        // The chooser sits one level down inside a plain widget, so it is not a direct child of
        // the window. The window owns both and deletes them.
        auto* chooser = new QComboBox(new QWidget(&window));
        chooser->addItems({QStringLiteral("Table Name"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        Module1::pwindow = &window;
        Module1::dialoguetext = QStringLiteral("before");
        auto* d = SinglePopupModal::instance(chooser);
        QCOMPARE(d->size(), QSize(272, 124));
        QCOMPARE(d->windowTitle(), QStringLiteral("Select a Table"));
        QCOMPARE(d->parentwindow.data(), &window);
        // instance() has already placed the dialog: half of the 900 width less half of its own 272
        // gives x = 414, level with the window's top.
        QCOMPARE(d->pos(), QPoint(100 + 450 - 136, 50));
        // Four entries give three rows, because the leading Table Name entry is a caption and not
        // a table.
        QCOMPARE(d->PopupMenu1()->count(), 3);
        QCOMPARE(d->PopupMenu1()->itemText(0), QStringLiteral("a"));
        QCOMPARE(d->PopupMenu1()->itemText(2), QStringLiteral("c"));
        QCOMPARE(d->PopupMenu1()->currentIndex(), 0);
        QCOMPARE(d->StaticText1()->text(), QStringLiteral("Select a table to export:"));
        QCOMPARE(d->PopupMenu1()->geometry(), QRect(48, 49, 192, 18));
        QCOMPARE(d->StaticText1()->geometry(), QRect(28, 17, 244, 20));
        QCOMPARE(d->PushButton1()->geometry(), QRect(163, 88, 80, 20));
        QCOMPARE(d->PushButton2()->geometry(), QRect(71, 88, 80, 20));
        d->show();
        saveGrab(d, QStringLiteral("singlepopup"));
        // Nothing was picked, so Return accepts the preselected first row, a.
        QVERIFY(execWith<SinglePopupModal>(d, [](SinglePopupModal* dlg) { QTest::keyClick(dlg, Qt::Key_Return); }));
        QVERIFY(Module1::modalresponse);
        QCOMPARE(Module1::dialoguetext, QStringLiteral("a"));

        // The import's prompt does not carry over, and a table added since shows at once.
        auto* import = SinglePopupModal::instance(chooser);
        import->StaticText1()->setText(QStringLiteral("Select the table to receive the import"));
        QVERIFY(execWith<SinglePopupModal>(import, [](auto* dlg) { dlg->PushButton2()->click(); }));
        QVERIFY(!Module1::modalresponse);
        // The a is left from the previous run: Cancel writes the response but not the text.
        QCOMPARE(Module1::dialoguetext, QStringLiteral("a"));
        // The chooser now has five entries, so the next dialog lists four and the new table is at
        // index 3. The list is therefore read afresh for each new dialog.
        chooser->addItem(QStringLiteral("d"));
        auto* next = SinglePopupModal::instance(chooser);
        QCOMPARE(next->StaticText1()->text(), QStringLiteral("Select a table to export:"));
        QCOMPARE(next->PopupMenu1()->count(), 4);
        QVERIFY(execWith<SinglePopupModal>(next, [](SinglePopupModal* dlg) {
            dlg->PopupMenu1()->setCurrentIndex(3);
            dlg->PushButton1()->click();
        }));
        QCOMPARE(Module1::dialoguetext, QStringLiteral("d"));
    }

    // Both rows must lead to an empty list: one chooser has no entries, the other only the caption
    // that is left out.
    void chooserWithoutTables_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty chooser") << QStringList{};
        QTest::newRow("only Table Name") << QStringList{QStringLiteral("Table Name")};
    }
    void chooserWithoutTables() {
        QFETCH(QStringList, entries);
        QWidget window;
        auto* chooser = new QComboBox(&window);
        chooser->addItems(entries);
        Module1::pwindow = &window;
        Module1::dialoguetext = QStringLiteral("before");
        // Set to true so that the check inside the step can tell that a refused Okay leaves the
        // response alone. Only the Cancel after it turns it false.
        Module1::modalresponse = true;
        test::ShownInScope log;
        auto* d = SinglePopupModal::instance(chooser);
        QCOMPARE(d->PopupMenu1()->count(), 0);
        bool stayed = false;
        QVERIFY(execWith<SinglePopupModal>(d, [&stayed](SinglePopupModal* dlg) {
            // With nothing to select, Okay shows one message and keeps the dialog open, so the
            // step needs Cancel to leave.
            dlg->PushButton1()->click();
            stayed = dlg->isVisible();
            QVERIFY(Module1::modalresponse);
            dlg->PushButton2()->click();
        }));
        QVERIFY(stayed);
        QCOMPARE(log.messages, QStringList{QStringLiteral("Please select a table or hit cancel.")});
        QVERIFY(!Module1::modalresponse);
        QCOMPARE(Module1::dialoguetext, QStringLiteral("before"));
    }

    void chooserReadsAMainWindowsChooser() {
        TableBrowser window;
        // The page is built before in() is used to reach its chooser, which makes this the real
        // main window layout instead of a stand-alone combo box.
        ContentPage::make(window);
        ContentPage::in(window).PopupMenu1()->addItems({QStringLiteral("customers"), QStringLiteral("orders")});
        Module1::pwindow = &window;
        auto* d = SinglePopupModal::instance(ContentPage::in(window).PopupMenu1());
        // The two added names must be the only rows, with orders at index 1, so any caption the
        // page's own chooser holds has to be left out.
        QCOMPARE(d->PopupMenu1()->count(), 2);
        QCOMPARE(d->PopupMenu1()->itemText(1), QStringLiteral("orders"));
        QVERIFY(execWith<SinglePopupModal>(d, [](auto* dlg) { dlg->PushButton2()->click(); }));
    }

};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(DialogsTest)
#include "qtest_dialogs.moc"
