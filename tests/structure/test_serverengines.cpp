// Which engines the structure page offers, from a server's SHOW ENGINES rows.
#include "structure/serverengines.h"

#include <gtest/gtest.h>

using namespace varo;

// YES and DEFAULT count as supported, in any case, and the DEFAULT row also names the default
// engine. The second myisam repeats the first but for its case and is dropped, like the row
// without a name.
TEST(ServerEngines, OnlySupportedOnesInTheServersOrder) {
    const EngineList l = enginesFromRows({{"MyISAM", "YES"}, {"InnoDB", "DEFAULT"}, {"FEDERATED", "NO"},
                                          {"Aria", "yes"}, {"BLACKHOLE", "DISABLED"}, {"myisam", "YES"}, {"", "YES"}});
    EXPECT_EQ(l.names, (QStringList{"MyISAM", "InnoDB", "Aria"}));
    EXPECT_EQ(l.defaultEngine, QString("InnoDB"));
}

TEST(ServerEngines, NoneSupported) {
    const EngineList l = enginesFromRows({{"ISAM", "NO"}, {"BDB", "DISABLED"}});
    EXPECT_TRUE(l.names.isEmpty());
    EXPECT_TRUE(l.defaultEngine.isEmpty());
}
