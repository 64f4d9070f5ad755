#include "platform/ui/messagebox.h"

#include "platform/errors.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <mutex>

namespace varo {
namespace {

std::mutex presenterMutex;
Presenter current;

Presenter presenter() {
    std::lock_guard lock(presenterMutex);
    return current;
}

bool onMainThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void showBox(const QString& message, QWidget* parent) {
    QMessageBox box(parent);
    // Messages carry the server's texts and the user's names: shown as they are, never read as
    // markup ("<b>x" is a name, not bold).
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    // The box is made as wide as the text's advance, which lets the last letters' ink run to its
    // edge and the descenders below it: the text gets room of its own on the right and below.
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text->setContentsMargins(0, 0, 12, 3);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace

void MsgBox(const QString& message, QWidget* parent) {
    const Presenter p = presenter();
    if (p.messageBox) {
        p.messageBox(message, parent);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;  // no windows in this process
    if (!onMainThread()) {
        // A widget may only be made on the main thread; the caller must not wait for it there.
        QPointer<QWidget> guardedParent(parent);
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [message, guardedParent] { showBox(message, guardedParent); },
                                  Qt::QueuedConnection);
        return;
    }
    showBox(message, parent);
}

void Beep() {
    const Presenter p = presenter();
    if (p.beep) {
        p.beep();
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

bool guarded(const QString& tag, const std::function<void()>& body, QWidget* parent) {
    try {
        body();
        return true;
    } catch (const RuntimeError& error) {
        MsgBox(tag + QLatin1Char(' ') + error.kindText(), parent);
        return false;
    }
}

Presenter setPresenter(Presenter presenter) {
    std::lock_guard lock(presenterMutex);
    std::swap(current, presenter);
    return presenter;
}

} // namespace varo
