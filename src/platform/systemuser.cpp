/*
 * Finds the effective user's login name with the reentrant getpwuid_r, retrying in a larger buffer
 * while the entry does not fit.
 */
#include "platform/systemuser.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace varo {

QString SystemUserName() {
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_name)
            return {};
        // pw_name points into buffer, so it is copied into a QString before the buffer goes.
        return QString::fromLocal8Bit(found->pw_name);
    }
}

} // namespace varo
