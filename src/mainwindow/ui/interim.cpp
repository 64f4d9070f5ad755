// What the connection set-up needs of the content and users pages before those pages are built:
// choosing "Table Name", emptying the search rows and the account list. Each page's own code
// replaces its part here when it comes.
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace varo {

void TableBrowser::PopupMenu1_Change() {
    Contentlistbox->lastwhere.clear();
    Contentlistbox->limitingfields = false;
    Canvas521->pressed = false;
    Canvas521->update();
    Contentlistbox->deleteallrows();
    Contentlistbox->update();
    clearsearchrows();
    // Loading the chosen table's fields and rows comes with the content page; "Table Name"
    // loads nothing.
}

void TableBrowser::clearsearchrows() {
    if (clearSearchRows) {
        clearSearchRows();
        return;
    }
    for (qint32 n = parameterub; n >= 1; --n) {
        conjunction.close(n);
        PopupMenu2.close(n);
        PopupMenu3.close(n);
        EditField1.close(n);
        parampopup.close(n);
        subtractparam.close(n);
    }
    parameterub = 0;
    present(PopupMenu2(0))->setCurrentIndex(-1);
    present(PopupMenu3(0))->setCurrentIndex(0);
    present(EditField1(0))->clear();
}

void TableBrowser::showusers() {
    const QString ownUser = mysqlcurrentuser.section(u'@', 0, 0);
    // The users table is read over a second connection to the window's own server.
    ServerPtr users = secondconnection(QStringLiteral("mysql"));
    auto boldRow = [this](const QString& account, bool bold) {
        ListBox6->AddRow({account});
        if (bold) ListBox6->setCellBold(ListBox6->ListCount() - 1, 0, true);
    };
    if (users->isConnected()) {
        canaccessusertable = true;
        Outcome o = users->SQLSelect(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("user"))));
        if (!o.records || o.records->RecordCount() == 0) return;
        ListBox6->DeleteAllRows();
        ListBox6->AddRow({QStringLiteral("USERS")});
        ListBox6->AddRow({QString()});
        RecordSet& rs = *o.records;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            const QString user = rs.Field("User").StringValue();
            boldRow(user + QLatin1Char('@') + rs.Field("Host").StringValue(), user == ownUser);
        }
        return;
    }
    // Without the users table the page can only show the window's own account.
    QString sql;
    if (versionasreal >= 4.12) sql = QStringLiteral("SHOW GRANTS");
    else if (versionasreal >= 4.024)
        sql = QStringLiteral("SHOW GRANTS FOR ") + QString::fromUtf8(checked(mysqldb)->quoteString(ownUser)) +
              QStringLiteral("@'%'");
    if (sql.isEmpty()) return;
    Outcome o = checked(mysqldb)->SQLSelect(sql);
    if (!o.records || o.records->RecordCount() == 0 || o.records->FieldCount() == 0) return;
    QString account = QString::fromUtf8(o.records->fieldInfo(0).name);
    if (account.startsWith(QLatin1String("Grants for "), Qt::CaseInsensitive)) account = account.mid(11);
    ListBox6->DeleteAllRows();
    ListBox6->AddRow({QStringLiteral("USERS")});
    ListBox6->AddRow({QString()});
    ListBox6->AddRow({account});
}

void TableBrowser::setcurrentuser() {
    if (!canaccessusertable && versionasreal < 4.024) return;
    Outcome o = checked(mysqldb)->SQLSelect(QStringLiteral("SELECT CURRENT_USER()"));
    if (o.records && o.records->RecordCount() > 0) {
        o.records->MoveFirst();
        mysqlcurrentuser = o.records->IdxField(1).StringValue();
    }
}

} // namespace varo
