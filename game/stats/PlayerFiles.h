// What the statistics need from the application about players: who is playing and where that player's
// files are. The front end installs its implementation; until then no player is current and nothing is
// read or written.
#pragma once

#include <string>

class PlayerFiles {
public:
    virtual ~PlayerFiles() = default;
    // The current player's name; empty when none.
    virtual std::string getCurrentPlayer() const = 0;
    // The path of the player's statistics file (the name statisticsName, runtime/streams/PlayerFile.h,
    // gives); the player's name is made safe for a file name.
    virtual std::string statisticsPath(const std::string& player) const = 0;
};
