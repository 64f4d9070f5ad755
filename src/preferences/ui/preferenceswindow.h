#pragma once
// The Preferences window: the program's settings and its connection favourites on five pages.
// Each control puts its change into its setting at once; the default-connection, content-button,
// comparator and opening-tab popups and the favourites' reorder, duplicate and delete rewrite
// the preferences file at once, everything else reaches it with the next save, at the latest
// when the window closes.
//
// The class is called PreferencesWindow because varo::Preferences is already the settings type;
// its object name is "Preferences".
#include <QHash>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace varo {

class Canvas;
class slidercanvas;
struct NumberSetting;

// The favourites list: one column, rows dragged to a new place. A drop does not move the row
// itself; it hands the dragged row and the row it is to take to the window.
class ConnectionFavoritesList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ConnectionFavoritesList(QWidget* parent = nullptr);
    std::function<void(int from, int to)> DragReorderRows;
    // The row a drop at pos (viewport coordinates) gives the dragged row from, once moved.
    int dropRow(QPoint pos, int from) const;

protected:
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class PreferencesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 571;
    static constexpr int kHeight = 434;

    // The open window, or a new one: built, placed, its controls loaded, and shown.
    static PreferencesWindow* instance();
    // The open window, or null; never creates one.
    static PreferencesWindow* existing();
    ~PreferencesWindow() override;

    // Sets every control from the settings.
    void loadcontrols();

    bool windowopen = false;
    qint32 lastrowclicked = 0;

    QTabWidget* TabPanel1 = nullptr;
    // Connections
    ConnectionFavoritesList* ListBox1 = nullptr;
    QLabel* StaticText5 = nullptr;
    Canvas* Canvas4 = nullptr;  // duplicate
    Canvas* Canvas5 = nullptr;  // delete
    Canvas* Canvas6 = nullptr;  // add
    QLineEdit* EditField1 = nullptr;   // host
    QLineEdit* EditField2 = nullptr;   // user
    QLineEdit* EditField3 = nullptr;   // password, masked
    QLineEdit* EditField4 = nullptr;   // port
    QLineEdit* EditField5 = nullptr;   // database
    QLineEdit* EditField7 = nullptr;   // SSH host
    QLineEdit* EditField8 = nullptr;   // SSH user
    QLineEdit* EditField9 = nullptr;   // SSH password, masked
    QLineEdit* EditField10 = nullptr;  // SSH port
    QPushButton* PushButton2 = nullptr;  // Save
    QGroupBox* GroupBox3 = nullptr;
    QComboBox* PopupMenu2 = nullptr;  // default connection
    QCheckBox* CheckBox7 = nullptr;
    // Content Tab
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* PopupMenu1 = nullptr;  // encoding
    QComboBox* PopupMenu3 = nullptr;  // content button
    QComboBox* PopupMenu4 = nullptr;  // comparator
    QComboBox* PopupMenu5 = nullptr;  // opening page
    QCheckBox* CheckBox4 = nullptr;
    QLineEdit* limitqueryeditfield = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    // Custom Queries
    QGroupBox* GroupBox4 = nullptr;
    QLineEdit* customqueryqtyfield = nullptr;
    // Data Dump
    QGroupBox* GroupBox5 = nullptr;
    slidercanvas* Slider1 = nullptr;
    QLineEdit* insertqtyfield = nullptr;
    QPushButton* PushButton1 = nullptr;  // never enabled
    // General
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox6 = nullptr;

    // The Connections page.
    void ListBox1_CellClick(int row);
    void ListBox1_DoubleClick();
    void ListBox1_DragReorderRows(int from, int to);
    void Canvas4_MouseUp();  // duplicate
    void Canvas5_MouseUp();  // delete
    void Canvas6_MouseUp();  // add
    void PushButton2_Action();
    void PopupMenu2_Change();
    // The row selected in ListBox1, or -1.
    int selectedRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PreferencesWindow();
    void Event_Open();
    void buildConnectionsPage(QWidget* page);
    void buildContentPage(QWidget* page);
    void buildQueriesPage(QWidget* page);
    void buildDumpPage(QWidget* page);
    void buildGeneralPage(QWidget* page);
    void connectHandlers();

    // The other pages.
    void popupChange(QComboBox* popup);
    void numberTextChange(QLineEdit* field);
    void numberFinished(QLineEdit* field);
    void insertqtyfield_TextChange();
    void Slider1_changed();

    void fillDefaultConnection();
    // The connection sheet set up for this window, or null when a main window is connecting with it.
    class connectionswindow* favoriteSheet(const QString& caption);

    QList<QLineEdit*> favoriteFields() const;
    bool closing_ = false;
    // The value of each number field when its editing began: a refused entry puts it back.
    QHash<QLineEdit*, qint32> kept_;
};

// The application's "Preferences..." command: the window brought to the front.
void showPreferences();

} // namespace varo
