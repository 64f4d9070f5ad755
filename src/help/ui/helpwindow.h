#pragma once
// The help window: the topics of the help text on the left, the clicked topic's text on the
// right, a splitter between them; and the topic editor, hidden until the user's name or a click
// on the banner reveals it, which renames, moves, adds and edits topics and saves them as a help
// text file beside the application.
#include "help/helptext.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace varo {

class Canvas;
class TableBrowser;
class splitterClass;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The open help window, or a new one (not yet shown).
    static HelpWindow* instance();
    static HelpWindow* existing();
    ~HelpWindow() override;

    // The topic model: rows of ListBox1, their titles and their texts, by index.
    QStringList topics;
    QStringList contents;
    qint32 clickedrow = 0;
    bool dontupdatecontents = false;

    // Where "Save" writes helpfile.txt: the folder that holds the application (the folder above
    // the executable's, where its Resources folder lies too).
    static QString helpFileFolder();
    // Replaces helpFileFolder() for the window's saves (empty: the application's own).
    QString saveFolder;

    QListWidget* ListBox1() const { return ListBox1_; }
    Canvas* Canvas1() const { return Canvas1_; }
    QPlainTextEdit* EditField1() const { return EditField1_; }
    QLabel* StaticText1() const { return StaticText1_; }
    QPushButton* PushButton2() const { return PushButton2_; }  // "Close"
    QPushButton* PushButton1() const { return PushButton1_; }  // "New"
    QPushButton* PushButton3() const { return PushButton3_; }  // "Save"
    QPushButton* PushButton4() const { return PushButton4_; }  // "New Sub"
    splitterClass* Canvas2() const { return Canvas2_; }

    void propagatetopics();
    // Shows row's text, as a click on it does.
    void ListBox1_CellClick(int row);
    void Canvas1_MouseUp();
    void EditField1_TextChange();
    void PushButton1_Action();
    void PushButton4_Action();
    void PushButton3_Action();
    void PushButton2_Action();
    void Canvas2_movedsplitter();
    // Writes the help text file; false (after saying why) when it could not be written, and the
    // window's topics stay as they are either way.
    bool savehelpfile();
    // The editor as the banner reveals it: buttons shown, text editable, rows draggable.
    bool editorRevealed() const { return revealed_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpWindow();
    void newTopic(const QString& prompt, const QString& indent);
    void rowMoved(int from, int to);
    void renamed(int row);

    QListWidget* ListBox1_ = nullptr;
    Canvas* Canvas1_ = nullptr;
    QPlainTextEdit* EditField1_ = nullptr;
    QLabel* StaticText1_ = nullptr;
    QPushButton* PushButton2_ = nullptr;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton3_ = nullptr;
    QPushButton* PushButton4_ = nullptr;
    splitterClass* Canvas2_ = nullptr;
    bool revealed_ = false;
    bool filling_ = false;
    QSize laidOutFor_;
};

// A push button of the help and feedback windows: named, captioned and placed, its text 12
// pixels high, and never the default button, so Return presses none of them.
QPushButton* helpButton(QWidget* parent, const char* name, const QString& text, QRect at);

// The main window's Help command: the one help window shown and brought to the front.
void _HelpOpenHelp_Action(TableBrowser& window);

} // namespace varo
