// Every window built so far, as a new user meets it, draws each caption, heading and label
// within its space, each label as plain text: the main window's five pages after a real connection and a search, query
// and load, the connection sheet, the small dialogs, and every window the pages open. The
// interface font is the packaged one in every program, the tests' included.
#include "app/module1core.h"
#include "app/ui/module1.h"
#include "app/prefsmodule.h"
#include "shell/application.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "connection/connectionmodule.h"
#include "connection/ui/connectionsheet.h"
#include "connection/ui/connectionswindow.h"
#include "connection/ui/logwindow.h"
#include "content/contentloader.h"
#include "content/ui/columnselector.h"
#include "content/ui/contentpage.h"
#include "content/ui/historywindow.h"
#include "content/ui/sortwindow.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputapprovalmodal.h"
#include "controls/ui/inputcheckboxmodal.h"
#include "controls/ui/inputsheetmodal.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/singlepopupmodal.h"
#include "customquery/ui/favoriteseditor.h"
#include "customquery/ui/queryrunner.h"
#include "help/ui/aboutwindow.h"
#include "importexport/ui/delimitedexport.h"
#include "importexport/ui/importwizard.h"
#include "help/ui/feedbackwindows.h"
#include "help/ui/helpwindow.h"
#include "importexport/ui/dumpoptionssheet.h"
#include "importexport/ui/runnersheet.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "structure/ui/createindexmodal.h"
#include "structure/ui/enumeditor.h"
#include "platform/ui/interfacelook.h"
#include "preferences/ui/preferenceswindow.h"
#include "records/ui/setglobalvaluewindow.h"
#include "relationships/ui/createrelationship.h"
#include "servertools/ui/gremlinremoval.h"
#include "support/answers.h"
#include "support/captionfit.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/shown.h"
#include "users/ui/edituserwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QWindow>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace varo;
using varo::test::clippedTexts;
using varo::test::savePicture;

class CaptionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<test::ScratchDatabase> scratch;
    test::Shown shown;
    QPointer<TableBrowser> main;

    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Shows window (when it is not up yet), saves its picture and checks its texts.
    static void expectFits(QWidget* window, const QString& name) {
        QVERIFY2(window, qPrintable(name + " did not open"));
        if (!window->isVisible()) window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        settle();
        savePicture(window, name);
        const QStringList clipped = clippedTexts(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(name + ":\n  " + clipped.join("\n  ")));
        // Labels show names and the server's texts as they are spelt, never read as markup.
        QStringList markup;
        for (const QLabel* l : window->findChildren<QLabel*>())
            if (l->textFormat() != Qt::PlainText) markup << l->objectName() + " \"" + l->text() + "\"";
        QVERIFY2(markup.isEmpty(), qPrintable(name + ", labels that read markup:\n  " + markup.join("\n  ")));
        // The window manager lists every window by its title: none reads as a name of the code's.
        // (The value-list popup, a frameless tool window that no list shows, is found by its title.)
        QStringList coded;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip) continue;
            if (top->windowType() == Qt::Tool && (top->windowFlags() & Qt::FramelessWindowHint)) continue;
            const QString title = top->windowTitle();
            const QString className = QString::fromLatin1(top->metaObject()->className()).section("::", -1);
            if (!title.isEmpty() && (title.compare(className, Qt::CaseInsensitive) == 0 ||
                                     title.compare(top->objectName(), Qt::CaseInsensitive) == 0))
                coded << title;
        }
        QVERIFY2(coded.isEmpty(), qPrintable(name + ", windows titled with a name of the code: " + coded.join(", ")));
    }
    TableBrowser& window() { return *main; }
    // Connects the sheet's window to the scratch database, as the user does.
    void connectThrough(connectionswindow* sheet) {
        const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
        sheet->EditField1->setText(s.host);
        sheet->EditField2->setText(s.user);
        sheet->EditField3->setText(s.password);
        sheet->EditField4->setText(QString::number(s.port));
        sheet->EditField5->setText(scratch->name());
        sheet->PushButton1->click();
    }
    // A further main window, connected, with the table people loaded.
    TableBrowser* secondWindow() {
        TableBrowser* w = App::instance()->newWindow();
        w->show();
        ConnectionModule::needaconnection = false;
        ConnectionModule::createaconnection(w);
        connectThrough(connectionswindow::existing());
        if (!QTest::qWaitFor([w] { return w->windowopen && w->netconnected && !w->tableNamesPending(); }, 30000)) return nullptr;
        w->showPage(0);
        ContentPage::in(*w).PopupMenu1()->setCurrentIndex(ContentPage::in(*w).PopupMenu1()->findText("people"));
        if (!QTest::qWaitFor([w] { return ContentPage::in(*w).Contentlistbox()->listcount() == 3; }, 30000)) return nullptr;
        return w;
    }
    // a's middle across is b's, and a's top is b's: a sheet, or a dialog its opener places.
    static void expectHangsFrom(const QWidget* a, const QWidget* b, const char* name) {
        const QRect ag = a->geometry(), bg = b->geometry();
        QVERIFY2(ag.top() == bg.top() && std::abs(ag.center().x() - bg.center().x()) <= 1,
                 qPrintable(QString("%1 at %2,%3 %4x%5 over %6,%7 %8x%9").arg(name).arg(ag.x()).arg(ag.y()).arg(ag.width())
                                .arg(ag.height()).arg(bg.x()).arg(bg.y()).arg(bg.width()).arg(bg.height())));
    }
    // Within the width of a window frame, which the window system may or may not count.
    static bool centredOn(const QRect& a, const QRect& b) {
        const bool centred = std::abs(a.center().x() - b.center().x()) <= 4 && std::abs(a.center().y() - b.center().y()) <= 4;
        if (!centred)
            qWarning("%d,%d %dx%d is not centred on %d,%d %dx%d", a.x(), a.y(), a.width(), a.height(), b.x(), b.y(),
                     b.width(), b.height());
        return centred;
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        home = std::make_unique<test::TempHome>();
        shown.install();
        Prefsmodule.dontding = true;
        Prefsmodule.loadrecsimmediately = true;
        scratch = std::make_unique<test::ScratchDatabase>();
        scratch->exec("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), city VARCHAR(20), score INT, "
                      "KEY by_name (name, city))");
        scratch->exec("INSERT INTO people VALUES (1,'Ann','Oslo',5),(2,'Bob','Rome',7),(3,'Cy','Lima',9)");
    }
    void cleanupTestCase() {
        for (TableBrowser* w : TableBrowser::all()) w->close();
        settle();
        scratch.reset();
    }

    // The program draws in the packaged families, offscreen as on a desktop.
    void theInterfaceFont() {
        QCOMPARE(QFontInfo(QApplication::font()).family(), systemFontFamily());
        QCOMPARE(QApplication::font().pixelSize(), systemFontStandardPixels);
        QFont tahoma(QStringLiteral("Tahoma"));
        tahoma.setPixelSize(11);
        const QString drawn = QFontInfo(tahoma).family();
        QVERIFY2(drawn == QLatin1String("Tahoma") || drawn == tahomaStandInFamily(), qPrintable(drawn));
    }

    void theConnectionSheet() {
        TableBrowser* w = App::instance()->newWindow();
        w->show();
        main = w;
        ConnectionModule::needaconnection = false;
        ConnectionModule::createaconnection(w);
        connectionswindow* sheet = connectionswindow::existing();
        expectFits(sheet, "connection sheet");
        connectThrough(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected && !w->tableNamesPending(), 30000);
        QCOMPARE(shown.all(), QString());
        // No table is chosen yet: the first search row names its placeholders.
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->currentText(), QString("Table Name"));
        QCOMPARE(ContentPage::in(*w).PopupMenu2()(0)->currentText(), QString("Fieldname"));
        QCOMPARE(ContentPage::in(*w).PopupMenu3()(0)->currentText(), QString("="));
    }

    void theContentPage() {
        TableBrowser& w = window();
        w.showPage(0);
        // A table chosen and loaded, a second search row, and the widest row count the footer
        // is drawn for.
        ContentPage::in(w).PopupMenu1()->setCurrentIndex(ContentPage::in(w).PopupMenu1()->findText("people"));
        QTRY_COMPARE_WITH_TIMEOUT(ContentPage::in(w).Contentlistbox()->listcount(), 3, 30000);
        ContentPage::of(w)->addsearchrow();
        ContentPage::in(w).StaticText3()->setText(rowCountText(100000));
        expectFits(&w, "content page");
    }

    // The labels of the paging strip and the footer bars stand in the middle of their bar.
    void labelsInTheMiddleOfTheirBars_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::newRow("row count of the paging strip") << "StaticText1" << 0;
        QTest::newRow("start of the paging strip") << "StaticText2" << 0;
        QTest::newRow("rows returned in the footer") << "StaticText3" << 0;
        QTest::newRow("relationship count in the footer") << "StaticText26" << 4;
    }
    void labelsInTheMiddleOfTheirBars() {
        QFETCH(QString, name);
        QFETCH(int, page);
        window().showPage(page);
        auto* label = qobject_cast<QLabel*>(window().control(name));
        QVERIFY(label && label->isVisible());
        const QRect ink = test::captionfit::itemTextBox(label->font(), label->contentsRect(), int(label->alignment()),
                                                        label->text());
        const double inkMiddle = label->mapTo(label->parentWidget(), ink.topLeft()).y() + ink.height() / 2.0;
        const double barMiddle = label->parentWidget()->height() / 2.0;
        QVERIFY2(std::abs(inkMiddle - barMiddle) <= 2,
                 qPrintable(QString("%1 at %2, its bar's middle %3").arg(label->text()).arg(inkMiddle).arg(barMiddle)));
    }

    void theCustomQueryPage() {
        TableBrowser& w = window();
        w.showPage(1);
        QueryPage::in(w).EditField2()->setPlainText("CHECK TABLE people");
        QueryPage::in(w).RunQuerybutton()->push();
        QTRY_VERIFY_WITH_TIMEOUT(!QueryRunner::of(w)->isBusy() && QueryPage::in(w).ListBox2()->ColumnCount() == 4, 30000);
        QCOMPARE(QueryPage::in(w).ListBox2()->Heading().value(2), QString("Msg_type"));
        expectFits(&w, "custom query page");
    }

    void theOtherPages_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("structure page") << 2;
        QTest::newRow("users page") << 3;
        QTest::newRow("relationships page") << 4;
    }
    void theOtherPages() {
        QFETCH(int, page);
        window().showPage(page);
        expectFits(&window(), QTest::currentDataTag());
    }

    // The structure page's counts at their widest: a table of 99,999 fields and as many indexes.
    void theStructureCountsAtFiveDigits() {
        window().showPage(2);
        const struct { const char* name; const char* text; } captions[] = {
            {"StaticText14", "FIELDS (99999)"}, {"StaticText15", "INDEXES (99999)"}};
        QStringList before;
        for (const auto& c : captions) {
            auto* label = qobject_cast<QLabel*>(window().control(c.name));
            QVERIFY(label);
            before << label->text();
            label->setText(c.text);
        }
        expectFits(&window(), "structure page counts");
        for (int i = 0; i < before.size(); ++i)
            qobject_cast<QLabel*>(window().control(captions[i].name))->setText(before.at(i));
    }

    // The windows a main window opens.
    void theSortWindow() {
        SortRecords* sort = SortRecords::open(window());
        expectFits(sort, "sort window");
        sort->close();
        settle();
    }
    void theColumnChooser() {
        Module1::pwindow = main.data();
        ColumnSelector* chooser = ColumnSelector::instance();
        expectFits(chooser, "column chooser");
        chooser->close();
        settle();
    }
    void theHistorySheet() {
        ContentQueryHistory* history = ContentQueryHistory::open(window());
        expectFits(history, "history sheet");
        history->close();
        settle();
    }
    void theBulkSetWindow() {
        Module1::pwindow = main.data();
        setglobalvaluewindow* bulk = setglobalvaluewindow::instance();
        expectFits(bulk, "bulk set window");
        bulk->close();
        settle();
    }
    void theCellViewer() {
        window().showPage(0);
        ContentPage::in(window()).Contentlistbox()->seteditrow(0);
        ContentPage::in(window()).Contentlistbox()->seteditcolumn(1);
        tableviewereditor1* viewer = tableviewereditor1::open(window(), 1);
        expectFits(viewer, "cell viewer");
        viewer->close();
        settle();
    }
    void theRelationshipEditor() {
        Module1::pwindow = main.data();
        CreateRelationship* editor = CreateRelationship::instance();
        expectFits(editor, "relationship editor");
        editor->close();
        settle();
    }
    void theUserWindow() {
        Module1::pwindow = main.data();
        Module1::dialoguetext = QStringLiteral("Add");
        AddeditUser* editor = AddeditUser::instance();
        // With its picker showing, at the deepest step's captions.
        editor->RadioButton4->click();
        editor->StaticText5->setText(QStringLiteral("Columns"));
        editor->StaticText8->setText(QStringLiteral("Selected Columns"));
        editor->Canvas5->show();
        expectFits(editor, "add edit user window");
        editor->close();
        settle();
    }
    void theFavouritesEditor() {
        EditFavorites* editor = EditFavorites::open(window());
        expectFits(editor, "favourites editor");
        editor->close();
        settle();
    }
    void theStructureDialogs() {
        Module1::pwindow = main.data();
        createindexmodal* index = createindexmodal::instance();
        index->PopupMenu1()->setCurrentIndex(3);  // the longest kind, FULL TEXT
        expectFits(index, "create index dialog");
        index->close();
        settle();
        Module1::pwindow = main.data();
        EnumEditor* values = EnumEditor::instance();
        values->EditField1->setPlainText("'small','medium','large'");
        expectFits(values, "enum editor");
        values->close();
        settle();
    }
    // The dialogs, with texts of the length their openers give them.
    void theDialogs() {
        Module1::pwindow = main.data();
        GeneralApprovalModal* approval = GeneralApprovalModal::instance();
        approval->StaticText1()->setText("Are you sure you want to delete all records from the table people?");
        expectFits(approval, "approval dialog");
        approval->close();
        settle();
        // The question a grant to an existing account asks, the dialog grown to its length.
        GeneralApprovalModal* grant = GeneralApprovalModal::instance();
        grant->StaticText1()->setText("The account someone_longer@% exists already. Add the chosen privileges to those it "
                                      "has and give it the password typed here?");
        grant->growformessage();
        expectFits(grant, "grant confirmation");
        grant->close();
        settle();
        // The message that a grant went through, in the program's own message box.
        {
            test::PresenterScope real(Presenter{{}, [] {}});
            QStringList clipped;
            int inset = -1;
            test::whenShown([&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return false;
                savePicture(box, "grant message");
                clipped = clippedTexts(box);
                const QLabel* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                const QRect ink = test::captionfit::itemTextBox(text->font(), text->contentsRect(), int(text->alignment()),
                                                                text->text());
                inset = box->width() - text->mapTo(box, ink.topRight()).x();
                box->accept();
                return true;
            });
            MsgBox(QStringLiteral("Privileges successfully granted"), main);
            QVERIFY2(clipped.isEmpty(), qPrintable("grant message:\n  " + clipped.join("\n  ")));
            QVERIFY2(inset >= 20, qPrintable(QString("the text ends %1 pixels from the box's right edge").arg(inset)));
            settle();
        }
        InputApprovalModal* input = InputApprovalModal::instance();
        input->StaticText1()->setText("Name this query:");
        expectFits(input, "input dialog");
        input->close();
        settle();
        InputSheetModal* sheet = InputSheetModal::instance();
        sheet->StaticText1()->setText("Name this tab...");
        expectFits(sheet, "input sheet");
        sheet->close();
        settle();
        InputCheckboxModal* check = InputCheckboxModal::instance();
        expectFits(check, "input and check box dialog");
        check->close();
        settle();
        SinglePopupModal* single = SinglePopupModal::instance();
        expectFits(single, "table chooser dialog");
        single->close();
        settle();
        TableRepair* progress = TableRepair::instance(main.data());
        progress->tablelabel->setText("people");
        expectFits(progress, "progress window");
        progress->close();
        settle();
    }

    // The delimited export's options and the import wizard, its counter strip shown as in a run.
    void theDelimitedWindows() {
        Module1::pwindow = main.data();
        queryexport* options = queryexport::instance();
        options->StaticText1()->setText("people export parameters:");
        expectFits(options, "export options dialog");
        options->close();
        settle();
        ImportWizard* wizard = ImportWizard::instance();
        wizard->parentwindow = main.data();
        wizard->importtable = "people";
        wizard->EditField1->setText("people.csv");
        ImportMappingLists lists;
        loadFileFields(lists, {"id", "name", "city", "score"});
        deriveColumns(lists, {"id", "name", "city", "score"});
        wizard->ListBox1->addItems(lists.fileFields);
        wizard->ListBox2->addItems(lists.markers);
        wizard->ListBox3->addItems(lists.columns);
        wizard->Rectangle1->show();
        wizard->SuccessCounterText->setText("1000000");
        wizard->FailureCounterText->setText("1000000");
        expectFits(wizard, "import wizard");
        wizard->close();
        settle();
    }

    void thePreferencesWindow() {
        PreferencesWindow* prefs = PreferencesWindow::instance();
        for (int page = 0; page < prefs->TabPanel1->count(); ++page) {
            prefs->TabPanel1->setCurrentIndex(page);
            expectFits(prefs, "preferences " + prefs->TabPanel1->tabText(page));
        }
        prefs->close();
        settle();
    }
    void theDumpSheets() {
        Module1::pwindow = main.data();
        ExportVaroDump* options = ExportVaroDump::instance();
        expectFits(options, "dump option sheet");
        options->close();
        settle();
        // The runner sheet with a long title, looked at while its command runs.
        ImportExportModule& m = ImportExportModule::in(*main);
        m.handoff.ImpExCommand = QStringLiteral("ImportVarodump");
        m.handoff.ImpExFile = QStringLiteral("/nonexistent/shop_archive200807140905.vdf");
        m.handoff.ImpExLabel = QStringLiteral("Creating file...");
        QStringList clipped;
        bool seen = false;
        bool untitled = false;
        bool hangs = false;
        QTimer look;
        look.setInterval(20);
        connect(&look, &QTimer::timeout, [&] {
            ImportExportSheet* sheet = ImportExportSheet::existing();
            if (seen || !sheet || sheet->StaticText2->text() == QLatin1String("...")) return;
            seen = true;
            savePicture(sheet, "runner sheet");
            clipped = clippedTexts(sheet);
            // A sheet: no title bar, no menu bar, its own size, hung from its window's top.
            untitled = (sheet->windowFlags() & Qt::FramelessWindowHint) && sheet->windowTitle().isEmpty() &&
                       sheet->findChildren<QMenuBar*>().isEmpty() && sheet->size() == QSize(361, 115);
            hangs = sheet->geometry().top() == main->geometry().top() &&
                    std::abs(sheet->geometry().center().x() - main->geometry().center().x()) <= 1;
        });
        look.start();
        ImportExportSheet::run(*main);
        QVERIFY(seen);
        QVERIFY2(clipped.isEmpty(), qPrintable("runner sheet:\n  " + clipped.join("\n  ")));
        QVERIFY(untitled);
        QVERIFY(hangs);
        settle();
    }
    void theApplicationsWindows() {
        AboutVaroMySQL* about = AboutVaroMySQL::instance();
        expectFits(about, "about window");
        about->close();
        settle();
        LogWindow* log = LogWindow::instance();
        expectFits(log, "connection log");
        log->close();
        settle();
        HelpWindow* help = HelpWindow::instance();
        help->Canvas1_MouseUp();  // the editor's buttons too
        expectFits(help, "help window");
        help->close();
        settle();
        bugreport* report = bugreport::instance();
        expectFits(report, "bug report window");
        report->close();
        settle();
        FeatureRequest* request = FeatureRequest::instance();
        expectFits(request, "feature request window");
        request->close();
        settle();
    }

    // Each window carries the frame it is drawn with: its kind and the boxes of its title bar.
    void theWindowFrames() {
        struct Frame {
            const char* name;
            std::function<QWidget*()> open;
            Qt::WindowType type;
            bool title, close, minimise, zoom, resizable;
        };
        TableBrowser& w = window();
        Module1::pwindow = main.data();
        w.showPage(0);
        const QList<Frame> frames{
            {"main window", [&] { return static_cast<QWidget*>(main.data()); }, Qt::Window, true, true, true, true, true},
            {"relationship editor", [] { return static_cast<QWidget*>(CreateRelationship::instance()); }, Qt::Sheet, true,
             false, false, false, false},
            {"connection log", [] { return static_cast<QWidget*>(LogWindow::instance()); }, Qt::Tool, true, true, true,
             false, true},
            {"sort window", [&] { return static_cast<QWidget*>(SortRecords::open(w)); }, Qt::Dialog, true, true, true,
             true, true},
            {"preferences window", [] { return static_cast<QWidget*>(PreferencesWindow::instance()); }, Qt::Window, true,
             true, true, true, false},
        };
        for (const Frame& f : frames) {
            QPointer<QWidget> shown = f.open();
            QVERIFY2(shown, f.name);
            const Qt::WindowFlags flags = shown->windowFlags();
            // Without customised hints the window manager gives the window every box it has.
            auto shows = [flags](Qt::WindowType box) { return !(flags & Qt::CustomizeWindowHint) || (flags & box); };
            auto frame = [](Qt::WindowType type, bool title, bool close, bool minimise, bool zoom, bool resizable) {
                return QStringLiteral("kind %1, title %2, close %3, minimise %4, zoom %5, resizable %6")
                    .arg(QString::number(type, 16)).arg(title).arg(close).arg(minimise).arg(zoom).arg(resizable);
            };
            QVERIFY2(!(flags & Qt::FramelessWindowHint), f.name);
            QCOMPARE(QString(f.name) + ": " + frame(shown->windowType(), shows(Qt::WindowTitleHint),
                                                     shows(Qt::WindowCloseButtonHint), shows(Qt::WindowMinimizeButtonHint),
                                                     shows(Qt::WindowMaximizeButtonHint),
                                                     shown->minimumSize() != shown->maximumSize()),
                     QString(f.name) + ": " + frame(f.type, f.title, f.close, f.minimise, f.zoom, f.resizable));
            if (shown != main) shown->close();
            settle();
        }
        // The About window has no frame at all.
        AboutVaroMySQL* about = AboutVaroMySQL::instance();
        QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
        about->close();
        settle();
    }

    // The sheets have no frame of the window manager's, so no title bar with boxes to close,
    // minimise or zoom them covers the window they hang from: they draw an edge of their own,
    // hang from the top of their window, centred across it, and hold it while they are open.
    void sheetsHaveNoFrameOfTheWindowManagers_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("connection sheet") << "connection sheet";
        QTest::newRow("dump option sheet") << "dump option sheet";
        QTest::newRow("bulk set window") << "bulk set window";
    }
    void sheetsHaveNoFrameOfTheWindowManagers() {
        QFETCH(QString, name);
        TableBrowser& w = window();
        w.showPage(0);
        Module1::pwindow = main.data();
        QPointer<QDialog> sheet;
        if (name == "connection sheet") {
            connectionswindow* c = connectionswindow::instance();
            c->showAsSheetOf(&w);
            sheet = c;
        } else {
            // Placed as their commands place them, and opened without blocking the test.
            sheet = name == "dump option sheet" ? static_cast<QDialog*>(ExportVaroDump::instance())
                                                : static_cast<QDialog*>(setglobalvaluewindow::instance());
            Module1::placedialog(sheet, &w);
            sheet->open();
        }
        QVERIFY(sheet && QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->windowType(), Qt::Dialog);
        QVERIFY(sheet->windowFlags() & Qt::FramelessWindowHint);
        expectHangsFrom(sheet, &w, qPrintable(name));
        QVERIFY(sheet->windowModality() != Qt::NonModal);
        QCOMPARE(sheet->windowHandle()->transientParent(), w.windowHandle());
        const QImage drawn = sheet->grab().toImage();
        QCOMPARE(QColor(drawn.pixel(0, drawn.height() / 2)), QColor(132, 132, 132));
        QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() - 1)), QColor(132, 132, 132));
        // Without a frame to drag, a grip in the lower right corner resizes it.
        bool grip = false;
        for (const QSizeGrip* g : sheet->findChildren<QSizeGrip*>())
            grip = grip || (g->isVisible() && g->geometry().bottomRight() == sheet->rect().bottomRight());
        QVERIFY(grip);
        if (name == "connection sheet") {
            // It goes with its window.
            const QPoint was = w.pos();
            w.move(was + QPoint(30, 20));
            expectHangsFrom(sheet, &w, "connection sheet after its window moved");
            w.move(was);
        }
        savePicture(sheet, name + " without a frame");
        sheet->reject();
        settle();
        QVERIFY(!sheet || !sheet->isVisible());
    }

    // Only the main windows carry a menu bar; the dialogs, sheets and small windows they open are
    // drawn at their own sizes, with nothing above their controls.
    void noMenuBarButInTheMainWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("cell viewer") << "cell viewer" << QSize(693, 241);
        QTest::newRow("relationship editor") << "relationship editor" << QSize(306, 419);
        QTest::newRow("enum editor") << "enum editor" << QSize(693, 228);
        QTest::newRow("favourites editor") << "favourites editor" << QSize();
        QTest::newRow("history sheet") << "history sheet" << QSize();
        QTest::newRow("import wizard") << "import wizard" << QSize(491, 700);
        QTest::newRow("feature request") << "feature request" << QSize(492, 284);
        QTest::newRow("add edit user window") << "add edit user window" << QSize(587, 615);
        QTest::newRow("about window") << "about window" << QSize(300, 300);
    }
    void noMenuBarButInTheMainWindow() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        TableBrowser& w = window();
        w.showPage(0);
        QVERIFY(w.findChild<QMenuBar*>());
        Module1::pwindow = main.data();
        Module1::dialoguetext = QStringLiteral("Add");
        const QHash<QString, std::function<QWidget*()>> open{
            {"cell viewer", [&] { return tableviewereditor1::open(w, 0); }},
            {"relationship editor", [] { return CreateRelationship::instance(); }},
            {"enum editor", [] { return EnumEditor::instance(); }},
            {"favourites editor", [&] { return EditFavorites::open(w); }},
            {"history sheet", [&] { return ContentQueryHistory::open(w); }},
            {"import wizard", [] { return ImportWizard::instance(); }},
            {"feature request", [] { return FeatureRequest::instance(); }},
            {"add edit user window", [] { return AddeditUser::instance(); }},
            {"about window", [] { return AboutVaroMySQL::instance(); }},
        };
        QPointer<QWidget> shown = open.value(name)();
        QVERIFY(shown);
        if (!shown->isVisible()) shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY2(shown->findChildren<QMenuBar*>().isEmpty(), qPrintable(name));
        // The favourites editor is as wide as its main window and 384 high; the history sheet
        // is 800 wide and as high as its rows ask.
        if (name == "favourites editor") size = QSize(w.width(), 384);
        if (name == "history sheet")
            size = QSize(800, std::min(20 * int(ContentPage::of(w)->history().size()) + 64, w.height()));
        QCOMPARE(shown->size(), size);
        shown->close();
        settle();
    }

    // Sheets hang from the top of their main window, centred across it, and hold that window
    // alone; the history sheet is the program's one, and moves to the window that asks for it.
    void sheetsHangFromTheirWindow() {
        TableBrowser& w = window();
        w.showPage(0);
        tableviewereditor1* viewer = tableviewereditor1::open(w, 0);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        expectHangsFrom(viewer, &w, "cell viewer");
        QCOMPARE(viewer->windowModality(), Qt::WindowModal);
        QCOMPARE(viewer->windowHandle()->transientParent(), w.windowHandle());
        viewer->close();
        settle();

        ContentQueryHistory* history = ContentQueryHistory::open(w);
        QVERIFY(history && QTest::qWaitForWindowExposed(history));
        expectHangsFrom(history, &w, "history sheet");
        QCOMPARE(history->windowModality(), Qt::WindowModal);
        QCOMPARE(history->windowHandle()->transientParent(), w.windowHandle());
        const int first = history->Listbox1->ListCount();
        QCOMPARE(first, int(ContentPage::of(w)->history().size()));
        QPointer<TableBrowser> other = secondWindow();
        QVERIFY(other);
        other->move(w.x() + 60, w.y() + 40);
        QCOMPARE(ContentQueryHistory::open(*other), history);
        QCOMPARE(history->parentwindow(), other.data());
        QCOMPARE(history->Listbox1->ListCount(), first + int(ContentPage::of(*other)->history().size()));
        QVERIFY(QTest::qWaitForWindowExposed(history));
        expectHangsFrom(history, other, "history sheet of the second window");
        QCOMPARE(history->windowHandle()->transientParent(), other->windowHandle());
        // A query listed for the first window goes back into the window the sheet now serves.
        ContentPage::in(*other).PopupMenu1()->setCurrentIndex(0);
        history->restore(0);
        QCOMPARE(ContentPage::in(*other).PopupMenu1()->currentText(), QString("people"));
        settle();
        QVERIFY(!ContentQueryHistory::existing());
        other->close();
        settle();
    }

    // The history sheet's list: a "Query" heading, every even row tinted, the selected row blue.
    void theHistoryListsLook() {
        TableBrowser& w = window();
        // Three loads or more: rows 0, 1 and 2 to look at.
        for (int i = 0; i < 3; ++i) {
            const qsizetype before = ContentPage::of(w)->history().size();
            ContentPage::in(w).PushButton1()->click();
            QTRY_VERIFY_WITH_TIMEOUT(ContentPage::of(w)->history().size() > before, 30000);
        }
        ContentQueryHistory* history = ContentQueryHistory::open(w);
        QVERIFY(history && QTest::qWaitForWindowExposed(history));
        QVERIFY(history->Listbox1->HasHeading());
        QCOMPARE(history->Listbox1->Heading(), QStringList{"Query"});
        history->Listbox1->setListIndex(2);
        settle();
        const QImage drawn = history->Listbox1->viewport()->grab().toImage();
        auto colourOfRow = [&](int row) {
            const QRect r = history->Listbox1->visualRect(history->Listbox1->model()->index(row, 0));
            // Right of any text, inside the row.
            return QColor(drawn.pixel(r.right() - 4, r.center().y())).name();
        };
        QCOMPARE(colourOfRow(0), QString("#edf3fe"));
        QCOMPARE(colourOfRow(1), history->Listbox1->palette().base().color().name());
        QCOMPARE(colourOfRow(2), QString("#3875d7"));
        history->close();
        settle();
    }

    // Dialogs that wait for an answer are modal over the window that opened them and open where
    // their opener puts them.
    void dialogsAreModalOverTheirWindow() {
        TableBrowser& w = window();
        Module1::pwindow = main.data();
        CreateRelationship* editor = CreateRelationship::instance();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        expectHangsFrom(editor, &w, "relationship editor");
        QVERIFY(editor->isModal());
        QCOMPARE(editor->windowHandle()->transientParent(), w.windowHandle());
        editor->close();
        settle();

        QRect at;
        QWindow* transient = nullptr;
        test::whenShown([&] {
            auto* values = qobject_cast<EnumEditor*>(QApplication::activeModalWidget());
            if (!values || !values->isVisible()) return false;
            at = values->geometry();
            transient = values->windowHandle()->transientParent();
            values->close();
            return true;
        });
        EnumEditor::openfor(w);
        QVERIFY(at.isValid());
        QCOMPARE(at.top(), w.geometry().top());
        QVERIFY(std::abs(at.center().x() - w.geometry().center().x()) <= 1);
        QCOMPARE(transient, w.windowHandle());
        settle();
    }

    // The About window: modal over the main window whose command opened it, and centred on it;
    // from the application's command (no main window in front) it waits for nothing.
    void theAboutWindowIsModalOverItsOpener() {
        TableBrowser& w = window();
        w.move(40, 30);
        bool seen = false;
        bool modal = false;
        QWindow* transient = nullptr;
        QRect at;
        test::whenShown([&] {
            auto* about = qobject_cast<AboutVaroMySQL*>(QApplication::activeModalWidget());
            if (!about || !about->isVisible()) return false;
            seen = true;
            modal = about->windowModality() == Qt::ApplicationModal;
            transient = about->windowHandle()->transientParent();
            at = about->geometry();
            about->close();
            return true;
        });
        QVERIFY(w.menuHandlers().run(QStringLiteral("HelpAboutVaroMySQL")));
        QVERIFY(seen);
        QVERIFY(modal);
        QCOMPARE(transient, w.windowHandle());
        QVERIFY2(centredOn(at, w.geometry()), qPrintable(QString("about at %1,%2").arg(at.x()).arg(at.y())));
        settle();

        AboutVaroMySQL* about = AboutVaroMySQL::instance();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->windowModality(), Qt::NonModal);
        about->close();
        settle();
    }

    // Open and save dialogs start in the user's home folder, then in the folder last used.
    void fileDialogsStartAtHomeThenWhereTheLastFileWas() {
        QDir(home->path()).mkdir("exports");
        const QString exports = QFileInfo(QDir(home->path()).filePath("exports")).absoluteFilePath();
        QStringList starts;
        // Answers the next dialog: OK with what it proposes, or Cancel; again at each look until
        // it has gone.
        auto answer = [&](bool ok) {
            auto answered = std::make_shared<std::optional<QPointer<QFileDialog>>>();
            test::whenShown([&starts, ok, answered] {
                if (*answered) {
                    if (!**answered || !(**answered)->isVisible()) return true;
                } else {
                    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (!d || !d->isVisible()) return false;
                    *answered = QPointer<QFileDialog>(d);
                    starts << d->directory().absolutePath();
                }
                QFileDialog* d = answered->value().data();
                if (ok) QMetaObject::invokeMethod(d, "accept");
                else d->reject();
                return false;
            });
        };
        const FileChooser files = platformFileChooser();
        answer(false);
        QCOMPARE(files.open(main, QStringLiteral("text/import")), QString());
        answer(true);
        QCOMPARE(files.save(main, QStringLiteral("text"), QStringLiteral("exports/orders.csv")),
                 QDir(exports).filePath("orders.csv"));
        answer(false);
        QCOMPARE(files.open(main, QStringLiteral("text/import")), QString());
        QCOMPARE(starts.size(), 3);
        const QString homeFolder = QFileInfo(home->path()).absoluteFilePath();
        QCOMPARE(starts.at(0), homeFolder);
        QCOMPARE(starts.at(2), exports);
        // The folder is kept in memory: the dialogs leave no settings file of their own beside
        // the preferences file.
        QVERIFY(QFileInfo(home->configDir()).isDir());
        QVERIFY(!QFileInfo::exists(QDir(home->configDir()).filePath("QtProject.conf")));
    }

    // Windows that belong to no dialog's place open in the middle of something, never in a corner
    // of the screen: the feature request in the middle of the screen, the import wizard and the
    // favourites editor over the main window that opens them.
    void windowsOpenInTheMiddle() {
        window().move(100, 60);
        EditFavorites* favourites = EditFavorites::open(window());
        QVERIFY(QTest::qWaitForWindowExposed(favourites));
        // As wide as the main window, which is wider than the test's screen: it stays on the screen.
        const QRect f = favourites->geometry();
        QVERIFY2(std::abs(f.center().y() - window().geometry().center().y()) <= 4 &&
                     favourites->screen()->availableGeometry().contains(favourites->frameGeometry().topLeft()),
                 qPrintable(QString("favourites editor at %1,%2").arg(f.x()).arg(f.y())));
        favourites->close();
        settle();

        FeatureRequest* request = FeatureRequest::instance();
        request->show();
        QVERIFY(QTest::qWaitForWindowExposed(request));
        QVERIFY(centredOn(request->frameGeometry(), request->screen()->geometry()));
        request->close();
        settle();

        TableBrowser& w = window();
        w.move(120, 20);
        QTemporaryDir dir;
        const QString path = dir.filePath("people.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("id,name\n");
        }
        ImportExportModule& m = ImportExportModule::in(w);
        const FileChooser platform = m.files;
        m.files.open = [&](QWidget*, const QString&) { return path; };
        test::whenShown([] {
            auto* d = qobject_cast<SinglePopupModal*>(QApplication::activeModalWidget());
            if (!d) return false;
            d->PushButton1_Action();
            return true;
        });
        importcsv(w);
        m.files = platform;
        ImportWizard* wizard = ImportWizard::existing();
        QVERIFY(wizard && QTest::qWaitForWindowExposed(wizard));
        const QRect g = wizard->geometry();
        const QRect room = wizard->screen()->availableGeometry();
        QVERIFY2(std::abs(g.center().x() - w.geometry().center().x()) <= 1 && room.contains(g.topLeft()),
                 qPrintable(QString("import wizard at %1,%2").arg(g.x()).arg(g.y())));
        wizard->close();
        settle();
    }

    // The add/edit user window's privilege list takes clicks while its window is in front, and
    // looks it: not in the grey of an inactive window, though its main window waits behind.
    void thePrivilegeListLooksActive() {
        int darkest = 255;
        bool seen = false;
        test::whenShown([&] {
            auto* editor = qobject_cast<AddeditUser*>(QApplication::activeModalWidget());
            if (!editor || !editor->isVisible()) return false;
            seen = true;
            // The main window behind a modal one is inactive, and says so.
            window().iaminactive = true;
            const QImage list = editor->ListBox9->viewport()->grab().toImage();
            // The privilege words of the rows under the first heading.
            for (int y = 17; y < 17 * 6; ++y)
                for (int x = 24; x < list.width() - 20; ++x) darkest = std::min(darkest, qGray(list.pixel(x, y)));
            editor->PushButton2_Action();
            return true;
        });
        AddeditUser::showFor(window());
        window().iaminactive = false;
        QVERIFY(seen);
        QVERIFY2(darkest < 80, qPrintable(QString("the darkest ink of the words is grey %1").arg(darkest)));
        settle();
    }
};

int main(int argc, char** argv) {
    App app(argc, argv);
    CaptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_captions.moc"
