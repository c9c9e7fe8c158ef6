// The user's home folder, below which the player's files and settings live when the XDG variables do not
// name their folders. A session started without HOME (a service, a cron job, `env -i`) still has a home
// in the password database; only a user the database does not know has none, and then the game has no
// place of its own for the player's files.
#pragma once

#include <string>

namespace compat {

// $HOME when it is set to an absolute path, else the password database's home of the real user; empty when
// neither names one.
std::string homeFolder();

// `variable` when it is set to an absolute path, else the home followed by `belowHome` (such as
// "/.local/share"); empty when neither is there. XDG folders that are not absolute are ignored, as the
// XDG base directory rules say.
std::string xdgFolder(const char* variable, const char* belowHome);

} // namespace compat
