/*
 * Builds the player's writable folder from the XDG data-home setting and joins each game path
 * below it with a backslash.
 */
#include "compat/win32/window/userdata.h"

#include "compat/win32/home.h"

namespace compat {

std::string userDataFolder()
{
    const std::string data = xdgFolder("XDG_DATA_HOME", "/.local/share");
    return data.empty() ? std::string() : data + "/quarrytide";
}

std::string userDataPath(const std::string& gamePath)
{
    return userDataFolder() + "\\" + gamePath;
}

} // namespace compat
