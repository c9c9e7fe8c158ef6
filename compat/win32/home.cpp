#include "compat/win32/home.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace compat {

std::string homeFolder()
{
    // A relative HOME would put the player's files below whatever folder the game was started from;
    // like a relative XDG folder, it counts as missing.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
            return {};
        return found->pw_dir;
    }
}

std::string xdgFolder(const char* variable, const char* belowHome)
{
    const char* chosen = std::getenv(variable);
    if (chosen != nullptr && chosen[0] == '/')
        return chosen;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + belowHome;
}

} // namespace compat
