#pragma once
// The connection sheet: the parameters of one MySQL connection, typed or taken from a
// favourite. Its button connects a main window (directly or through an SSH tunnel that it drives
// itself), or adds or updates a favourite for the Preferences window, by its caption.
//
// There is one sheet at a time. It is a window-modal dialog over the window that shows it;
// closing it destroys it, and the next use gets a new one.
#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace varo {

class ShellClass;
class TableBrowser;

class connectionswindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 311;
    static constexpr int kHeight = 357;

    // The accessor: the sheet now in use, or a new one, built, opened and with Timer1 counting.
    static connectionswindow* instance();
    // The sheet now in use, or null; never creates one.
    static connectionswindow* existing();
    ~connectionswindow() override;

    // Shows the sheet window-modal over owner and returns at once; finished() tells the end.
    void showAsSheetOf(QWidget* owner);

    // The main window whose connection the sheet makes; empty when the Preferences window
    // opened it. Not owned.
    QPointer<TableBrowser> parentwindow;
    // The tunnel command as one line of text, or the favourite that Add or Update stored.
    QString newshellstring;
    // The local port of the SSH tunnel.
    qint32 tunnelport = 0;

    // Set by the Preferences window when it opens the sheet for Add or Update: the selected row
    // of its favourites list (-1 when none), and the refill of its controls.
    std::function<int()> preferencesSelectedRow;
    std::function<void()> preferencesLoadcontrols;

    // Controls, with the names of the layout.
    QLineEdit* EditField6 = nullptr;   // favourite name, Update mode only
    QComboBox* PopupMenu1 = nullptr;   // favourites chooser
    QLineEdit* EditField1 = nullptr;   // host
    QLineEdit* EditField2 = nullptr;   // user
    QLineEdit* EditField3 = nullptr;   // password
    QLineEdit* EditField4 = nullptr;   // port
    QLineEdit* EditField5 = nullptr;   // database
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QPushButton* PushButton1 = nullptr;  // Connect, Add or Update
    QPushButton* PushButton2 = nullptr;  // Cancel
    QLabel* StaticText2 = nullptr;
    QTimer* Timer1 = nullptr;            // the automatic connect, 200 ms after creation
    QLineEdit* EditField7 = nullptr;     // SSH host
    QLineEdit* EditField8 = nullptr;     // SSH user
    QLineEdit* EditField9 = nullptr;     // SSH password
    QLineEdit* EditField10 = nullptr;    // SSH port
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLabel* StaticText10 = nullptr;
    QTimer* SSHTimer = nullptr;          // the SSH dialogue
    QWidget* ProgressWheel1 = nullptr;

    // Handlers.
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void Timer1_Action();
    void SSHTimer_Action();

    // Closes with a positive answer (a connect, an Add, an Update).
    void accept() override;
    // Cancel, the close box: a negative answer.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    connectionswindow();
    void Event_Open();
    void buildLayout();
    // Hangs the sheet from the top of its window, centred across it.
    void hang();

    // The connect action's three modes and its two roads.
    void connectAction();
    void addAction();
    void updateAction();
    void connectDirect(TableBrowser& window);
    void beginTunnel(TableBrowser& window);
    // Starts ssh for the tunnel on tunnelport, in place of the window's earlier shell.
    void startTunnel(TableBrowser& window);
    // Opens the window's connection through the tunnel that has just come up.
    void openThroughTunnel(TableBrowser& window);
    QString favoriteFromFields(const QString& name) const;

    // The SSH dialogue.
    void converse();
    void decide(TableBrowser& window, ShellClass& shell);
    void askAboutHostKey(ShellClass& shell);
    void reportEnd(const QString& text);
    void startWait();
    void stopWait();
    void waitExpired();
    void giveUp();

    QString pending_;           // what ssh has said since the dialogue last answered
    bool busy_ = false;         // a run of the dialogue is under way (it may show a message)
    bool resume_ = false;       // output came while busy: run again afterwards
    bool answering_ = false;    // the host-key question is with the user
    bool expecting_ = false;    // ssh is yet to say something the dialogue waits for
    bool endReported_ = false;  // the user has been told that this tunnel has ended
    qint64 waitStart_ = 0;      // ticks
    QTimer* waitLimit_ = nullptr;
};

} // namespace varo
