// The runner sheet's titles for its five command words, in any case, and none for another word.
#include "importexport/runnerjob.h"

#include <gtest/gtest.h>

using namespace varo;

// Each row goes through runnertitle with a fresh hand-off, so no field carries over from the row
// before. The import row expects the bare file name: /home/u/Dumps/shop.vdf gives shop.vdf.
TEST(RunnerTitle, NamesEachCommandAndNoOther) {
    struct Case {
        const char* command;
        const char* table;
        const char* type;
        const char* file;
        const char* title;
    };
    // The special query row passes the type tab, which its title leaves out. The last row's
    // unknown word gives an empty title, not a fallback text.
    const Case cases[] = {
        {"exporttable", "orders", "excel", "", "Export Table 'orders' as excel"},
        {"exportcontent", "", "csv", "", "Export Content Result as csv"},
        {"ImportVarodump", "", "", "/home/u/Dumps/shop.vdf", "Import VaroMySQL Dump: shop.vdf"},
        {"EXPORTVARODUMP", "", "", "", "Export VaroMySQL Dump"},
        {"exportspecialquery", "", "tab", "", "Export Special Query Result"},
        {"exportsomething", "", "", "", ""},
    };
    for (const Case& c : cases) {
        ImportExportHandOff h;
        h.ImpExCommand = QString::fromLatin1(c.command);
        h.ImpExTable = QString::fromLatin1(c.table);
        h.impexoutputtype = QString::fromLatin1(c.type);
        h.ImpExFile = QString::fromLatin1(c.file);
        EXPECT_EQ(runnertitle(h), QString::fromLatin1(c.title)) << c.command;
    }
    EXPECT_EQ(runnerstartstatus(QStringLiteral("ExportSpecialQuery")), QStringLiteral("Creating File..."));
    EXPECT_EQ(runnerstartstatus(QStringLiteral("exporttable")), QString());
    // A new ExportClass already holds one empty table name, so its list has size 1 before a name
    // is added, and the seven switches below start off.
    const ExportClass fresh;
    EXPECT_EQ(fresh.tablenames, QStringList({QString()}));
    EXPECT_FALSE(fresh.adddrop || fresh.addcreatetable || fresh.includecontents || fresh.showsummary ||
                 fresh.runexternally || fresh.escapespecials || fresh.includefieldnames);
}
