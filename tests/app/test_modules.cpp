// The shared modules, the favourite string and the document types.
#include "app/connectionfavorite.h"
#include "app/datemodule.h"
#include "app/filetypes.h"
#include "app/module1core.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace varo;
namespace CF = varo::ConnectionFavorite;

namespace {

// The two bounds may come in either order, so 5 lies between 10 and 1 as well as between 1 and 10.
// The row with the smallest and largest qint32 fails for a check that subtracts the bounds, since
// their distance does not fit the type.
TEST(Module1, IsBetweenIncludesBothEndsInEitherOrder) {
    struct Case { qint32 x, a, b; bool expected; };
    const Case cases[] = {
        {5, 1, 10, true},  {5, 10, 1, true},  {1, 1, 10, true},   {10, 10, 1, true},
        {3, 3, 3, true},   {0, 1, 10, false}, {11, 10, 1, false}, {-5, -10, -1, true},
        {2147483647, -2147483647 - 1, 2147483647, true},          {4, 3, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Module1::isbetween(c.x, c.a, c.b), c.expected) << c.x << " " << c.a << " " << c.b;
}

// The left edge is the window's left plus half the difference of the widths: 100 + (800 - 400) / 2
// = 300, and the top is the window's own. A half is dropped, and a dialog wider than its window
// gets a negative offset: (300 - 500) / 2 = -100.
TEST(Module1, DialogGoesAtTheTopCentredAcross) {
    struct Case { QRect main; int width; QPoint expected; };
    const Case cases[] = {
        {QRect(100, 50, 800, 600), 400, QPoint(300, 50)},
        {QRect(100, 50, 801, 600), 400, QPoint(300, 50)},   // 300.5 is cut to 300
        {QRect(0, 0, 300, 200), 500, QPoint(-100, 0)},      // wider than the window
        {QRect(-10, 20, 101, 50), 50, QPoint(15, 20)},      // 15.5
    };
    for (const Case& c : cases) EXPECT_EQ(Module1::dialogposition(c.main, c.width), c.expected);
}

// Month and day are padded to two digits but the year is not, so year 45 gives "451010", six
// characters. Code that cuts the text at fixed places would go wrong for years below 1000.
TEST(DateModule, YearThenTwoDigitMonthAndDay) {
    struct Case { QDate date; const char* expected; };
    const Case cases[] = {
        {QDate(2024, 1, 9), "20240109"},
        {QDate(2023, 12, 31), "20231231"},
        {QDate(2024, 3, 5), "20240305"},
        {QDate(999, 7, 4), "9990704"},
        {QDate(45, 10, 10), "451010"},
    };
    for (const Case& c : cases) EXPECT_EQ(DateModule::datetoworddate(c.date), c.expected);
}

// A null QDate and one built from 30 February are both invalid to Qt, and both must throw instead
// of giving a text.
TEST(DateModule, MissingDateIsANilObject) {
    EXPECT_THROW(DateModule::datetoworddate(QDate()), NilObjectException);
    EXPECT_THROW(DateModule::datetoworddate(QDate(2024, 2, 30)), NilObjectException);
}

TEST(ConnectionFavorite, FieldsCountFromOneAndMissingOnesAreEmpty) {
    const QString six = "home|db.local|me|pw|3306|shop";
    EXPECT_EQ(CF::fieldCount(six), 6);
    // An empty text still counts as one field, which is empty.
    EXPECT_EQ(CF::fieldCount(""), 1);
    EXPECT_EQ(CF::field(six, CF::Name), "home");
    EXPECT_EQ(CF::field(six, CF::Database), "shop");
    EXPECT_EQ(CF::field(six, CF::SSHHost), "");
    EXPECT_EQ(CF::field(six, 0), "");
    // Setting field 10 of a text with six fills the gap with empty fields 7 to 9, hence the four
    // bars before 22.
    EXPECT_EQ(CF::setField(six, CF::SSHPort, "22"), "home|db.local|me|pw|3306|shop||||22");
    EXPECT_EQ(CF::setField(six, CF::Host, "other"), "home|other|me|pw|3306|shop");
}

// Fields 4 and 9 are emptied but keep their bars, so the port stays fifth. A favourite that ends
// before one of them is not lengthened: eight fields stay eight, while nine end in a bare bar.
TEST(ConnectionFavorite, WithoutPasswordsKeepsEveryOtherFieldInPlace) {
    struct Case { const char* favorite; const char* expected; };
    const Case cases[] = {
        {"n|h|u|pw|3306|d", "n|h|u||3306|d"},
        {"n|h|u|pw|3306|d|sh|su|spw|22", "n|h|u||3306|d|sh|su||22"},
        {"n|h|u|pw|3306|d|sh|su|spw", "n|h|u||3306|d|sh|su|"},
        {"n|h|u|pw|3306|d|sh|su", "n|h|u||3306|d|sh|su"},
        {"n|h|u", "n|h|u"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CF::withoutPasswords(c.favorite), c.expected) << c.favorite;
}

// Two passwords hold a bar, yet the joined text still counts ten fields and splits into the same
// list.
TEST(ConnectionFavorite, SeparatorInsideAFieldStaysInThatField) {
    const QStringList fields = {"home", "h", "u", "pa|ss", "3306", "d", "sh", "su", "s|s|h", "22"};
    const QString joined = CF::join(fields);
    EXPECT_EQ(CF::fieldCount(joined), 10);
    EXPECT_EQ(CF::split(joined), fields);
    EXPECT_EQ(CF::field(joined, CF::Password), "pa|ss");
    EXPECT_EQ(CF::field(CF::setField("n|h|u", CF::Password, "a|b"), CF::Password), "a|b");
    EXPECT_EQ(CF::field(CF::withoutPasswords(joined), CF::Port), "3306");
    // Fields without a "|" join to the plain form.
    EXPECT_EQ(CF::join({"n", "h", "u", "", "3306", "d"}), "n|h|u||3306|d");
}

// Names match whatever their case, and the full name decides: "text", "text/plain" and
// "text/import" have different filters. An unknown name falls back to all files.
TEST(FileTypes, DialogFilters) {
    FileTypes::_Initialize();
    struct Case { const char* name; const char* filter; };
    const Case cases[] = {
        {"Varofile", "Varofile (*.vdf)"},
        {"varofile", "Varofile (*.vdf)"},
        {"text/import", "Text (*.txt *.csv *.tab *.tsv *.mer)"},
        {"TEXT", "Text (*.csv *.txt *.tab)"},
        {"text", "Text (*.csv *.txt *.tab)"},
        {"application/vnd.ms-excel", "Excel (*.xls)"},
        {"text/plain", "Text (*.txt)"},
        {"image/png", "PNG (*.png)"},
        {"no such type", "All Files (*)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileTypes::dialogFilter(c.name), c.filter) << c.name;
}

} // namespace
