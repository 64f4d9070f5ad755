// The Preferences window driven as a user drives it: every setting changed on its pages is in
// the preferences file when the program starts again; every whole number is kept as typed but a
// query limit below 1, which takes the default, and what is no number is refused with the old
// value kept; favourites added, edited, duplicated, reordered and deleted keep their own
// passwords in the secret store and never show them or write them to the file; the SSH fields
// of a version that does not show them survive a Save; the default connection.
#include "app/connectionfavorite.h"
#include "app/prefsmodule.h"
#include "connection/ui/connectionswindow.h"
#include "controls/ui/slidercanvas.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/programprefshost.h"
#include "platform/secretstore.h"
#include "preferences/preferencesrules.h"
#include "preferences/ui/preferenceswindow.h"
#include "support/captionfit.h"
#include "support/refusingstore.h"
#include "support/sandbox.h"
#include "support/shown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace varo;
namespace CF = varo::ConnectionFavorite;

namespace {

QString prefsText() {
    QFile f(Preferences::standardPrefsPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The settings as the next start of the program reads them.
Preferences restarted() {
    Preferences p;
    p.loadpreferences108(Preferences::standardPrefsPath(), PrefsHost());
    return p;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Replaces a field's text by typing, then Return.
void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void choose(QComboBox* popup, const QString& item) {
    const int i = popup->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    popup->setCurrentIndex(i);
}

// A click on the box itself, where a user aims.
void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2)); }

void clickRow(PreferencesWindow* w, int row) {
    QTreeWidgetItem* item = w->ListBox1->topLevelItem(row);
    QVERIFY(item);
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {}, w->ListBox1->visualItemRect(item).center());
}

// A press on the area and its release away from it, as a user who slides off.
void pressArea(Canvas* area) {
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(40, 40));
}

// Drops the row that is selected on the row `at`, into its upper or lower half. The offscreen
// platform runs no drag, so the drop is handed to the list as its drop event hands it on.
void dropAt(PreferencesWindow* w, int at, bool lowerHalf) {
    ConnectionFavoritesList* list = w->ListBox1;
    const QRect r = list->visualItemRect(list->topLevelItem(at));
    const QPoint pos(r.center().x(), lowerHalf ? r.bottom() - 2 : r.top() + 2);
    QCOMPARE(list->selectedItems().size(), 1);
    const int from = list->indexOfTopLevelItem(list->selectedItems().first());
    list->DragReorderRows(from, list->dropRow(pos, from));
}

QStringList rowNames(PreferencesWindow* w) {
    QStringList names;
    for (int r = 0; r < w->ListBox1->topLevelItemCount(); ++r) names << w->ListBox1->topLevelItem(r)->text(0);
    return names;
}

QStringList popupItems(QComboBox* popup) {
    QStringList items;
    for (int i = 0; i < popup->count(); ++i) items << popup->itemText(i);
    return items;
}

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    test::Shown shown;

    PreferencesWindow* open() {
        PreferencesWindow* w = PreferencesWindow::instance();
        if (!QTest::qWaitForWindowExposed(w)) qWarning("preferences not exposed");
        return w;
    }
    void close(PreferencesWindow* w) {
        w->close();
        settle();
        QVERIFY(!PreferencesWindow::existing());
    }
    // Favourites in memory and in the store, as a start of the program with them would have.
    void startWith(const QStringList& favorites) {
        Prefsmodule.connections = QStringList{QString()} + favorites;
        QVERIFY(Prefsmodule.savepreferences(programPrefsHost()));
        Prefsmodule.connections = restarted().connections;
        QCOMPARE(Prefsmodule.connections, QStringList{QString()} + favorites);
    }
    // No password of favorites is in the file, and none is shown in the list.
    void expectNoPasswordShown(PreferencesWindow* w, const QStringList& favorites) {
        const QString file = prefsText();
        for (const QString& f : favorites) {
            for (int n : {CF::Password, CF::SSHPassword}) {
                const QString pw = CF::field(f, n);
                if (pw.isEmpty()) continue;
                QVERIFY2(!file.contains(pw), qPrintable(pw));
                for (int r = 0; r < w->ListBox1->topLevelItemCount(); ++r)
                    QVERIFY(!w->ListBox1->topLevelItem(r)->text(0).contains(pw));
            }
        }
        QCOMPARE(w->EditField3->echoMode(), QLineEdit::Password);
        QCOMPARE(w->EditField9->echoMode(), QLineEdit::Password);
    }

private slots:
    void initTestCase() {
        home = std::make_unique<test::TempHome>();
        shown.install();
    }

    void init() {
        QFile::remove(Preferences::standardPrefsPath());
        SecretStore::replace(makeMemorySecretStore());
        QCoreApplication::setApplicationVersion("2.1.0");
        Prefsmodule = Preferences();
        Prefsmodule.loadpreferences108(programPrefsHost());  // as the application does
        shown.clear();
    }

    void cleanup() {
        if (auto* sheet = connectionswindow::existing()) sheet->reject();
        if (auto* w = PreferencesWindow::existing()) w->close();
        settle();
    }

    void opensWithTheStartDefaultsAndWritesNothing() {
        PreferencesWindow* w = open();
        QCOMPARE(w->windowTitle(), QString("Application Preferences"));
        QCOMPARE(w->size(), QSize(571, 434));
        QCOMPARE(w->TabPanel1->currentIndex(), 0);
        QVERIFY(w->CheckBox1->isChecked());
        QVERIFY(w->CheckBox4->isChecked());
        QVERIFY(!w->CheckBox2->isChecked());
        QCOMPARE(w->limitqueryeditfield->text(), QString("1000"));
        QCOMPARE(w->customqueryqtyfield->text(), QString("20"));
        QCOMPARE(w->PopupMenu1->currentText(), QString("UTF8"));
        QCOMPARE(w->PopupMenu3->currentText(), QString("Search"));
        QCOMPARE(w->PopupMenu4->currentText(), QString("="));
        QCOMPARE(w->PopupMenu5->currentText(), QString("1"));
        QCOMPARE(w->insertqtyfield->text(), QString("0"));
        QCOMPARE(w->ListBox1->topLevelItemCount(), 0);
        QVERIFY(!w->PushButton2->isEnabled());
        QVERIFY(!w->PushButton1->isEnabled());
        QVERIFY(Prefsmodule.defaultencoding.isEmpty());
        QVERIFY(!QFile::exists(Preferences::standardPrefsPath()));
        QVERIFY(shown.messages.isEmpty());
        // Asked for again, the same window comes to the front as it stands.
        w->TabPanel1->setCurrentIndex(3);
        showPreferences();
        QCOMPARE(PreferencesWindow::existing(), w);
        QCOMPARE(w->TabPanel1->currentIndex(), 3);
    }

    void everySettingChangedIsInTheFileAfterARestart() {
        PreferencesWindow* w = open();
        w->TabPanel1->setCurrentIndex(1);
        choose(w->PopupMenu1, "Win Korean");
        QVERIFY(!QFile::exists(Preferences::standardPrefsPath()));  // the encoding waits for the next save
        choose(w->PopupMenu3, "Show All");
        QVERIFY(prefsText().contains("Default Content Button: Show All\n"));  // at once
        choose(w->PopupMenu4, "does not contain");
        QVERIFY(prefsText().contains("Default Comparator: does not contain\n"));
        choose(w->PopupMenu5, "5");
        QVERIFY(prefsText().contains("Default Tab: 4\n"));
        tick(w->CheckBox4);
        tick(w->CheckBox5);
        tick(w->CheckBox3);
        type(w->limitqueryeditfield, "250");
        w->TabPanel1->setCurrentIndex(2);
        type(w->customqueryqtyfield, "35");
        w->TabPanel1->setCurrentIndex(3);
        type(w->insertqtyfield, "250");
        // The knob stands where 250 puts it.
        SliderModel knob;
        knob.minimum = 1;
        knob.maximum = 1000;
        knob.value = 250;
        knob.setslidevalue(w->Slider1->width());
        QCOMPARE(w->Slider1->slidevalue, knob.slidevalue);
        w->TabPanel1->setCurrentIndex(4);
        tick(w->CheckBox1);
        tick(w->CheckBox2);
        tick(w->CheckBox6);
        w->TabPanel1->setCurrentIndex(0);
        tick(w->CheckBox7);
        QVERIFY(Prefsmodule.dontding);  // in effect at once
        QVERIFY(Prefsmodule.logtoconsole);
        close(w);

        const Preferences r = restarted();
        QCOMPARE(r.defaultencoding, QString("Win Korean"));
        QCOMPARE(r.defaultcontentbutton, QString("Show All"));
        QCOMPARE(r.defaultcomparator, QString("does not contain"));
        QCOMPARE(r.defaultopentab, 4);
        QVERIFY(!r.limitqueryresult);
        QVERIFY(r.loadrecsimmediately);
        QVERIFY(r.usesmallpopuparrows);
        QCOMPARE(r.querylimit, 250);
        QCOMPARE(r.numberofqueriestostore, 35);
        QCOMPARE(r.dumpinsertqty, 250);
        QVERIFY(!r.openwindowtolast);
        QVERIFY(!r.logtoconsole);  // never written
        QVERIFY(r.dontding);
        QVERIFY(r.openfirstwindowtofavorite);
        QVERIFY(shown.messages.isEmpty());

        // Opened again from those settings, the window shows them.
        Prefsmodule = restarted();
        w = open();
        QCOMPARE(w->PopupMenu1->currentText(), QString("Win Korean"));
        QCOMPARE(w->PopupMenu5->currentText(), QString("5"));
        QCOMPARE(w->insertqtyfield->text(), QString("250"));
        QCOMPARE(w->Slider1->slidevalue, knob.slidevalue);
        QVERIFY(w->CheckBox6->isChecked());
    }

    void theSliderWritesTheInsertQuantity() {
        PreferencesWindow* w = open();
        w->TabPanel1->setCurrentIndex(3);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        slidercanvas* s = w->Slider1;
        const int y = s->height() / 2;
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(2, y));
        for (int x = 4; x <= s->width() + 20; x += 6) QTest::mouseMove(s, QPoint(x, y));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() + 20, y));
        QCOMPARE(w->insertqtyfield->text(), QString("1000"));
        QCOMPARE(Prefsmodule.dumpinsertqty, 1000);
        QVERIFY(shown.messages.isEmpty());
    }

    // Every whole number is stored as typed, but a query limit below 1, which takes the limit's
    // default; what is no whole number is refused and the old value kept.
    void typedNumbersAreStoredAsTypedButALimitBelowOne_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        const QString limitReplaced = "The query result limit must be a whole number from 1 to 2147483647: 1000 is used in place of %1.";
        const struct {
            const char* field;
            const char* text;
            int value;
            QString message;
        } typed[] = {
            {"limitqueryeditfield", "0", 1000, limitReplaced.arg(0)},
            {"limitqueryeditfield", "-5", 1000, limitReplaced.arg(-5)},
            {"limitqueryeditfield", "250", 250, {}},
            {"customqueryqtyfield", "0", 0, {}},
            {"customqueryqtyfield", "-3", -3, {}},
            {"customqueryqtyfield", "5000", 5000, {}},
            {"insertqtyfield", "-50", -50, {}},
            {"insertqtyfield", "0", 0, {}},
            {"insertqtyfield", "200000", 200000, {}},
        };
        for (const auto& t : typed) QTest::addRow("%s %s", t.field, t.text) << QString(t.field) << QString(t.text) << t.value << t.message;
        const std::pair<const char*, int> kept[] = {{"limitqueryeditfield", 700}, {"customqueryqtyfield", 30}, {"insertqtyfield", 40}};
        const std::pair<const char*, QString> what[] = {
            {"limitqueryeditfield", "The query result limit must be a whole number from 1 to 2147483647. The value it had is kept."},
            {"customqueryqtyfield", "The number of custom queries to store must be a whole number. The value it had is kept."},
            {"insertqtyfield", "The dump's row insert quantity must be a whole number. The value it had is kept."}};
        for (int f = 0; f < 3; ++f)
            for (const char* text : {"abc", "", "12abc", "12.5", "99999999999"})
                QTest::addRow("%s %s", kept[f].first, text) << QString(kept[f].first) << QString(text) << kept[f].second << what[f].second;
    }
    void typedNumbersAreStoredAsTypedButALimitBelowOne() {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, message);
        Prefsmodule.querylimit = 700;
        Prefsmodule.numberofqueriestostore = 30;
        Prefsmodule.dumpinsertqty = 40;
        QVERIFY(Prefsmodule.savepreferences(programPrefsHost()));  // a file, so the next save writes what is set
        PreferencesWindow* w = open();
        auto* field = w->findChild<QLineEdit*>(fieldName);
        QVERIFY(field);
        w->TabPanel1->setCurrentIndex(fieldName == "limitqueryeditfield" ? 1 : fieldName == "customqueryqtyfield" ? 2 : 3);
        type(field, text);
        qint32 Preferences::*setting = fieldName == "limitqueryeditfield"   ? &Preferences::querylimit
                                       : fieldName == "customqueryqtyfield" ? &Preferences::numberofqueriestostore
                                                                            : &Preferences::dumpinsertqty;
        QCOMPARE(field->text(), QString::number(value));
        QCOMPARE(Prefsmodule.*setting, value);
        QCOMPARE(shown.messages, message.isEmpty() ? QStringList() : QStringList{message});
        close(w);
        // The next start reads it so, and the other two as they were.
        Preferences expected;
        expected.querylimit = 700;
        expected.numberofqueriestostore = 30;
        expected.dumpinsertqty = 40;
        expected.*setting = value;
        const Preferences r = restarted();
        QCOMPARE(r.querylimit, expected.querylimit);
        QCOMPARE(r.numberofqueriestostore, expected.numberofqueriestostore);
        QCOMPARE(r.dumpinsertqty, expected.dumpinsertqty);
    }

    // Closed before the editing ends: the typing stored "12" on its way to "12abc".
    void aNumberLeftHalfTypedIsRefusedWhenTheWindowCloses() {
        Prefsmodule.querylimit = 700;
        QVERIFY(Prefsmodule.savepreferences(programPrefsHost()));
        PreferencesWindow* w = open();
        w->TabPanel1->setCurrentIndex(1);
        w->limitqueryeditfield->setFocus();
        w->limitqueryeditfield->selectAll();
        QTest::keyClicks(w->limitqueryeditfield, "12abc");
        QCOMPARE(Prefsmodule.querylimit, 12);
        close(w);
        QCOMPARE(shown.messages.size(), 1);
        QCOMPARE(restarted().querylimit, 700);
        QCOMPARE(Prefsmodule.querylimit, 700);
    }

    void insertQuantitiesOutsideTheSliderMoveNoKnob() {
        Prefsmodule.dumpinsertqty = 5000;
        PreferencesWindow* w = open();
        w->TabPanel1->setCurrentIndex(3);
        QCOMPARE(w->insertqtyfield->text(), QString("5000"));
        QCOMPARE(w->Slider1->slidevalue, 0);
        type(w->insertqtyfield, "9");
        QCOMPARE(Prefsmodule.dumpinsertqty, 9);
        QCOMPARE(w->Slider1->slidevalue, 0);
        type(w->insertqtyfield, "1000");
        QCOMPARE(w->Slider1->slidevalue, SliderModel::knobEnd(w->Slider1->width()) - 1);
        QVERIFY(shown.messages.isEmpty());
    }

    void favoritesKeepTheirOwnPasswordsThroughEveryChange() {
        const QStringList start = {"alpha|a.example|ua|pwA|3306|da|gate|sa|sshA|22",
                                   "beta|b.example|ub|pwB|3306|db",
                                   "gamma|c.example|uc|pwC|3306|dc|gate|sc|sshC|22"};
        startWith(start);
        Prefsmodule.defaultconnection = "beta";
        PreferencesWindow* w = open();
        QCOMPARE(rowNames(w), (QStringList{"alpha", "beta", "gamma"}));
        QCOMPARE(popupItems(w->PopupMenu2), (QStringList{"alpha", "beta", "gamma"}));
        QCOMPARE(w->PopupMenu2->currentText(), QString("beta"));
        expectNoPasswordShown(w, start);

        // A click shows the favourite's own fields, the passwords masked.
        clickRow(w, 2);
        QCOMPARE(w->EditField1->text(), QString("c.example"));
        QCOMPARE(w->EditField3->text(), QString("pwC"));
        QCOMPARE(w->EditField4->text(), QString("3306"));
        QCOMPARE(w->EditField9->text(), QString("sshC"));
        QCOMPARE(w->EditField10->text(), QString("22"));
        QVERIFY(!w->PushButton2->isEnabled());

        // Edited: a new password and SSH password, saved.
        type(w->EditField3, "newC");
        QVERIFY(w->PushButton2->isEnabled());
        type(w->EditField9, "sshNewC");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QVERIFY(!w->PushButton2->isEnabled());
        QCOMPARE(w->ListBox1->selectedItems().size(), 0);
        QCOMPARE(Prefsmodule.connections.value(3), QString("gamma|c.example|uc|newC|3306|dc|gate|sc|sshNewC|22"));

        // Reordered: alpha dragged below gamma. The file is rewritten at once.
        clickRow(w, 0);
        dropAt(w, 2, true);
        QCOMPARE(rowNames(w), (QStringList{"beta", "gamma", "alpha"}));
        QStringList expected = {"beta|b.example|ub|pwB|3306|db", "gamma|c.example|uc|newC|3306|dc|gate|sc|sshNewC|22",
                                "alpha|a.example|ua|pwA|3306|da|gate|sa|sshA|22"};
        QCOMPARE(restarted().connections, QStringList{QString()} + expected);
        // And back up: gamma dropped on the upper half of beta.
        clickRow(w, 1);
        dropAt(w, 0, false);
        QCOMPARE(rowNames(w), (QStringList{"gamma", "beta", "alpha"}));
        expected.move(1, 0);
        QCOMPARE(restarted().connections, QStringList{QString()} + expected);
        // A click after the move shows the moved row's own fields.
        clickRow(w, 2);
        QCOMPARE(w->EditField3->text(), QString("pwA"));

        // Duplicated: the copy has both passwords of its original.
        clickRow(w, 0);
        pressArea(w->Canvas4);
        QCOMPARE(rowNames(w), (QStringList{"gamma", "beta", "alpha", "gammaCopy"}));
        expected << "gammaCopy|c.example|uc|newC|3306|dc|gate|sc|sshNewC|22";
        QCOMPARE(restarted().connections, QStringList{QString()} + expected);

        // Deleted: the default favourite goes, its passwords with it; the default name stays.
        clickRow(w, 1);
        pressArea(w->Canvas5);
        QCOMPARE(rowNames(w), (QStringList{"gamma", "alpha", "gammaCopy"}));
        QCOMPARE(popupItems(w->PopupMenu2), (QStringList{"gamma", "alpha", "gammaCopy"}));
        QCOMPARE(Prefsmodule.defaultconnection, QString("beta"));
        expected.removeAt(1);
        QCOMPARE(restarted().connections, QStringList{QString()} + expected);
        // Were its password still in the store, this line would take it up again.
        {
            QFile f(Preferences::standardPrefsPath());
            QVERIFY(f.open(QIODevice::Append));
            f.write("Connection: beta|b.example|ub||3306|db\n");
        }
        QCOMPARE(restarted().connections.value(4), QString("beta|b.example|ub||3306|db"));
        expectNoPasswordShown(w, start + expected);
        QVERIFY(shown.messages.isEmpty());
    }

    void favoritesAddedAndUpdatedThroughTheConnectionSheet() {
        startWith({"first|h1|u1|pw1|3306|d1"});
        PreferencesWindow* w = open();

        pressArea(w->Canvas6);
        connectionswindow* sheet = connectionswindow::existing();
        QVERIFY(sheet);
        QCOMPARE(sheet->PushButton1->text(), QString("Add"));
        const std::pair<QLineEdit*, QString> added[] = {
            {sheet->EditField1, "new.example"}, {sheet->EditField2, "un"}, {sheet->EditField3, "pwNew"},
            {sheet->EditField4, "3310"},        {sheet->EditField5, "dn"}, {sheet->EditField7, "jump"},
            {sheet->EditField8, "sn"},          {sheet->EditField9, "sshNew"}, {sheet->EditField10, "2200"}};
        for (const auto& [field, text] : added) field->setText(text);
        sheet->PushButton1->click();
        settle();
        QVERIFY(!connectionswindow::existing());
        QCOMPARE(rowNames(w), (QStringList{"first", "new.example"}));
        QCOMPARE(restarted().connections.value(2), QString("new.example|new.example|un|pwNew|3310|dn|jump|sn|sshNew|2200"));

        // Updated: renamed and given a new password.
        clickRow(w, 0);
        w->ListBox1_DoubleClick();
        sheet = connectionswindow::existing();
        QVERIFY(sheet);
        QCOMPARE(sheet->PushButton1->text(), QString("Update"));
        QCOMPARE(sheet->StaticText2->text(), QString("Name:"));
        QCOMPARE(sheet->EditField6->text(), QString("first"));
        QCOMPARE(sheet->EditField3->text(), QString("pw1"));
        QCOMPARE(sheet->EditField3->echoMode(), QLineEdit::Password);
        sheet->EditField6->setText("renamed");
        sheet->EditField3->setText("pwRenamed");
        sheet->PushButton1->click();
        settle();
        QCOMPARE(rowNames(w), (QStringList{"renamed", "new.example"}));
        close(w);  // the update reaches the file at the latest now
        const Preferences r = restarted();
        QCOMPARE(r.connections.value(1), QString("renamed|h1|u1|pwRenamed|3306|d1||||"));
        QCOMPARE(r.connections.value(2), QString("new.example|new.example|un|pwNew|3310|dn|jump|sn|sshNew|2200"));
        QVERIFY(!prefsText().contains("pwRenamed"));
        QVERIFY(!prefsText().contains("sshNew"));
    }

    // A locked or missing keyring: told once, the passwords kept for this run and never in the file.
    void aRefusingStoreKeepsThePasswordsForThisRunOnly() {
        startWith({"one|h|u|p1|3306|d|gate|su|sp1|22"});
        SecretStore::replace(std::make_unique<test::RefusingStore>());
        PreferencesWindow* w = open();
        clickRow(w, 0);
        type(w->EditField3, "typedNow");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        clickRow(w, 0);
        pressArea(w->Canvas4);  // duplicated, which saves
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().startsWith("Your passwords could not be kept in the desktop's secret store"),
                 qPrintable(shown.all()));
        QCOMPARE(Prefsmodule.connections.value(2), QString("oneCopy|h|u|typedNow|3306|d|gate|su|sp1|22"));
        clickRow(w, 1);
        QCOMPARE(w->EditField3->text(), QString("typedNow"));
        close(w);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(!prefsText().contains("typedNow"));
        QVERIFY(!prefsText().contains("sp1"));
        QCOMPARE(restarted().connections.value(2), QString("oneCopy|h|u||3306|d|gate|su||22"));
    }

    void sshFieldsNotShownByThisVersionSurviveASave() {
        startWith({"tunnel|h|u|pw|3306|d|gate|su|sshpw|22"});
        QCoreApplication::setApplicationVersion("2.0.3");
        PreferencesWindow* w = open();
        clickRow(w, 0);
        QVERIFY(w->EditField7->text().isEmpty());
        QVERIFY(w->EditField9->text().isEmpty());
        type(w->EditField1, "h2");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        close(w);
        QCOMPARE(restarted().connections.value(1), QString("tunnel|h2|u|pw|3306|d|gate|su|sshpw|22"));
    }

    // "|" separates the fields in the file: typed into a field it stays in that field, and the
    // fields after it stay where they were, through a Save, a rename and a restart.
    void aBarTypedIntoAFavoriteStaysInItsField() {
        startWith({"bar|h|u|p|3306|d|gate|su|sp|22", "other|h2|u2|p2|3306|d2"});
        PreferencesWindow* w = open();
        clickRow(w, 0);
        const std::pair<QLineEdit*, QString> typed[] = {
            {w->EditField1, "h|x"}, {w->EditField3, "p|w|"}, {w->EditField5, "|d"}, {w->EditField9, "s|p"}};
        for (const auto& [field, text] : typed) type(field, text);
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        // Renamed through the sheet to a name holding "|", and made the default.
        clickRow(w, 0);
        w->ListBox1_DoubleClick();
        connectionswindow* sheet = connectionswindow::existing();
        QVERIFY(sheet);
        sheet->EditField6->setText("a|b");
        sheet->PushButton1->click();
        settle();
        QCOMPARE(rowNames(w), (QStringList{"a|b", "other"}));
        choose(w->PopupMenu2, "a|b");
        close(w);

        const Preferences r = restarted();
        QCOMPARE(r.connections.size(), 3);
        const QString f = r.connections.at(1);
        QCOMPARE(CF::fieldCount(f), 10);
        const std::pair<int, QString> expected[] = {
            {CF::Name, "a|b"},    {CF::Host, "h|x"},    {CF::User, "u"},        {CF::Password, "p|w|"},
            {CF::Port, "3306"},   {CF::Database, "|d"}, {CF::SSHHost, "gate"},  {CF::SSHUser, "su"},
            {CF::SSHPassword, "s|p"}, {CF::SSHPort, "22"}};
        for (const auto& [n, text] : expected) QCOMPARE(CF::field(f, n), text);
        QCOMPARE(r.connections.at(2), QString("other|h2|u2|p2|3306|d2"));
        QCOMPARE(r.defaultconnection, QString("a|b"));
        QVERIFY(!prefsText().contains("p|w"));
        QVERIFY(!prefsText().contains("s|p"));

        // Opened again, the window shows the fields as they were typed.
        Prefsmodule = restarted();
        w = open();
        QCOMPARE(w->PopupMenu2->currentText(), QString("a|b"));
        clickRow(w, 0);
        QCOMPARE(w->EditField1->text(), QString("h|x"));
        QCOMPARE(w->EditField4->text(), QString("3306"));
        QCOMPARE(w->EditField3->text(), QString("p|w|"));
        QVERIFY(shown.messages.isEmpty());
    }

    // Two favourites alike in everything but their passwords: the file cannot tell them apart,
    // the store keeps each one's own through a move and a delete.
    void favoritesAlikeButForTheirPasswordsKeepTheirOwn() {
        startWith({"same|h|u|first|3306|d|gate|su|sshFirst|22", "same|h|u|second|3306|d|gate|su|sshSecond|22",
                   "last|h|u|third|3306|d"});
        PreferencesWindow* w = open();
        clickRow(w, 0);
        dropAt(w, 1, true);
        QCOMPARE(restarted().connections,
                 (QStringList{QString(), "same|h|u|second|3306|d|gate|su|sshSecond|22",
                              "same|h|u|first|3306|d|gate|su|sshFirst|22", "last|h|u|third|3306|d"}));
        clickRow(w, 0);
        QCOMPARE(w->EditField3->text(), QString("second"));
        pressArea(w->Canvas5);
        QCOMPARE(restarted().connections,
                 (QStringList{QString(), "same|h|u|first|3306|d|gate|su|sshFirst|22", "last|h|u|third|3306|d"}));
        // The one deleted left nothing behind: a second line like it reads with no passwords.
        {
            QFile f(Preferences::standardPrefsPath());
            QVERIFY(f.open(QIODevice::Append));
            f.write("Connection: same|h|u||3306|d|gate|su||22\n");
        }
        QCOMPARE(restarted().connections.value(3), QString("same|h|u||3306|d|gate|su||22"));
        QVERIFY(!prefsText().contains("first"));
        QVERIFY(!prefsText().contains("second"));
    }

    // A row chosen with the arrow keys shows its own fields, so a Save never writes one
    // favourite's fields, its password among them, into another.
    void aRowChosenWithTheKeysShowsItsOwnFields() {
        startWith({"one|h1|u1|pw1|3306|d1|g1|s1|ssh1|22", "two|h2|u2|pw2|3307|d2|g2|s2|ssh2|23"});
        PreferencesWindow* w = open();
        clickRow(w, 0);
        QTest::keyClick(w->ListBox1, Qt::Key_Down);
        QCOMPARE(w->selectedRow(), 1);
        QCOMPARE(w->EditField1->text(), QString("h2"));
        QCOMPARE(w->EditField3->text(), QString("pw2"));
        QCOMPARE(w->EditField9->text(), QString("ssh2"));
        QCOMPARE(w->lastrowclicked, 1);
        type(w->EditField2, "u2new");
        QVERIFY(w->PushButton2->isEnabled());
        // Back up with the keys while Save waits: the fields follow, and Save is off again.
        w->ListBox1->setFocus();
        QTest::keyClick(w->ListBox1, Qt::Key_Up);
        QCOMPARE(w->EditField2->text(), QString("u1"));
        QVERIFY(!w->PushButton2->isEnabled());
        QTest::keyClick(w->ListBox1, Qt::Key_Down);
        type(w->EditField2, "u2new");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(Prefsmodule.connections.value(1), QString("one|h1|u1|pw1|3306|d1|g1|s1|ssh1|22"));
        QCOMPARE(Prefsmodule.connections.value(2), QString("two|h2|u2new|pw2|3307|d2|g2|s2|ssh2|23"));
        // A delete keeps the deleted favourite's texts in the fields.
        clickRow(w, 0);
        pressArea(w->Canvas5);
        QCOMPARE(w->EditField1->text(), QString("h1"));
        QCOMPARE(w->selectedRow(), -1);
    }

    // Without a preferences file yet, the window's close is the first save.
    void theFirstSaveKeepsTheQueriesToStore() {
        QVERIFY(!QFile::exists(Preferences::standardPrefsPath()));
        PreferencesWindow* w = open();
        w->TabPanel1->setCurrentIndex(2);
        type(w->customqueryqtyfield, "35");
        close(w);
        QCOMPARE(restarted().numberofqueriestostore, 35);
    }

    void theDefaultConnectionIsSavedAtOnceAndSurvivesARefill() {
        startWith({"one|h|u|p1|3306|d", "two|h|u|p2|3306|d"});
        PreferencesWindow* w = open();
        QCOMPARE(w->PopupMenu2->currentIndex(), -1);
        choose(w->PopupMenu2, "two");
        QCOMPARE(restarted().defaultconnection, QString("two"));
        // A Save refills the page; the default stays chosen.
        clickRow(w, 0);
        type(w->EditField2, "u2");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(w->PopupMenu2->currentText(), QString("two"));
        QCOMPARE(Prefsmodule.defaultconnection, QString("two"));
        // Saving with no row chosen changes nothing.
        type(w->EditField2, "u3");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(Prefsmodule.connections.value(1), QString("one|h|u2|p1|3306|d||||"));
    }

    void everyPageFitsItsTexts() {
        startWith({"Office server|h|u|p|3306|d", "Home|h|u|p|3306|d", "A favourite with a long name|h|u|p|3306|d"});
        PreferencesWindow* w = open();
        clickRow(w, 1);
        for (int page = 0; page < w->TabPanel1->count(); ++page) {
            w->TabPanel1->setCurrentIndex(page);
            settle();
            test::savePicture(w, QStringLiteral("preferences-%1").arg(page));
            const QStringList clipped = test::clippedTexts(w);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
        }
    }
};

QTEST_MAIN(PreferencesTest)
#include "qtest_preferences.moc"
