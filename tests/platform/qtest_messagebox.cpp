// The standard message box, as the user sees it.
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Each test starts a timer with answerOnce and then makes a call that opens the box and waits for
// its answer. The timer fires inside the box's own event loop, copies what the box shows into a
// Seen and clicks OK, which lets the call return; the test then compares the copies. The timer
// must be started first, since nothing after the call runs while the box is up.
class MessageBoxTest : public QObject {
    Q_OBJECT

private:
    struct Seen {
        bool found = false;
        QString text;
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* parent = nullptr;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat format = Qt::AutoText;
    };

    // Looks at the box once it is up, then presses its OK button; gives up after about 5 s.
    static void answerOnce(Seen& seen, int triesLeft = 500) {
        // The lambda keeps a reference to the caller's Seen, so that object must outlive the
        // polling.
        QTimer::singleShot(10, [&seen, triesLeft] {
            // A null result means no modal widget yet, or one that is no QMessageBox; both are
            // tried again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                if (triesLeft > 0)
                    answerOnce(seen, triesLeft - 1);
                return;
            }
            // Everything is copied before the click, because the box may be gone once the call
            // returns.
            seen.found = true;
            seen.text = box->text();
            seen.modality = box->windowModality();
            seen.parent = box->parentWidget();
            seen.buttons = box->standardButtons();
            seen.format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });
    }

private slots:
    // A server's text or a user's name holding markup is shown as it is.
    void textIsNeverMarkup() {
        Seen seen;
        answerOnce(seen);
        varo::MsgBox(QStringLiteral("Access denied for user '<b>x</b><img src=\"file:///etc/passwd\">'@'%'"));
        QVERIFY(seen.found);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.text, QStringLiteral("Access denied for user '<b>x</b><img src=\"file:///etc/passwd\">'@'%'"));
    }

    void windowModalOverItsParent() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Seen seen;
        answerOnce(seen);
        varo::MsgBox(QStringLiteral("Unable to connect to server over Secure Shell Tunnel."), &window);
        QVERIFY(seen.found);
        QCOMPARE(seen.text, QStringLiteral("Unable to connect to server over Secure Shell Tunnel."));
        QCOMPARE(seen.modality, Qt::WindowModal);
        QCOMPARE(seen.parent, &window);
        // The whole set is compared, so an extra button beside OK fails too.
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void applicationModalWithoutParent() {
        Seen seen;
        answerOnce(seen);
        varo::MsgBox(QStringLiteral("x Nil Object"));
        // A null parent is also Seen's default, so the check below means something only once a box
        // was found.
        QVERIFY(seen.found);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QVERIFY(!seen.parent);
    }

    void guardedShowsItsReportInTheBox() {
        Seen seen;
        answerOnce(seen);
        // An action that throws makes guarded return false, and the report joins the title and the
        // exception's text with a space.
        QVERIFY(!varo::guarded(QStringLiteral("SSHTimer Action"),
                               [] { throw varo::OutOfBoundsException(); }));
        QVERIFY(seen.found);
        QCOMPARE(seen.text, QStringLiteral("SSHTimer Action Out Of Bounds"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "qtest_messagebox.moc"
