#pragma once
// The About window: the program's name, version and logo over its backdrop, the credits and two
// web links. A press on its surface closes it.
#include <QDialog>

class QLabel;

namespace varo {

class Canvas;
class TableBrowser;

// The window's web links: captions and addresses.
struct AboutLinks {
    QString firstCaption = QStringLiteral("varomysql.invalid");
    QString firstAddress = QStringLiteral("https://varomysql.invalid/");
    QString secondCaption = QStringLiteral("Qt");
    QString secondAddress = QStringLiteral("https://www.qt.io/");
};

class AboutVaroMySQL : public QDialog {
    Q_OBJECT
public:
    // The open About window, or a new one, shown without waiting (the application's command).
    static AboutVaroMySQL* instance();
    // The open About window, or a new one, shown modally over opener's window; returns once it
    // has closed (the main window's command).
    static void showModalOver(QWidget& opener);
    static AboutVaroMySQL* existing();

    static AboutLinks links;

    QLabel* StaticText7 = nullptr;   // the program's name
    QLabel* StaticText8 = nullptr;   // the version line
    QLabel* StaticText9 = nullptr;   // the first link
    QLabel* StaticText12 = nullptr;  // the second link
    Canvas* Canvas1 = nullptr;       // the logo

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AboutVaroMySQL();
};

// The main window's About command: the window shown modally; false, as it leaves the command
// unhandled.
bool _HelpAboutVaroMySQL_Action(TableBrowser& window);

// Registers the main window's About command and the application's one.
void attachHelp(TableBrowser& window);
void addApplicationAboutCommand();
// Registers the application's Feedback commands (bug report, feature request).
void addApplicationFeedbackCommands();

} // namespace varo
