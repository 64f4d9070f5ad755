#pragma once
#include <QString>

namespace varo {

// The login name of the user the program runs as, from the system's user database (not from
// the environment, which the program never reads). Empty when the account has no entry there.
QString SystemUserName();

} // namespace varo
