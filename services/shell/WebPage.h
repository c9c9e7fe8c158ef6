// Opening a web page in the player's browser. Where no browser can be started (no desktop opener on
// the machine), the player is told so in one message box that names the address, instead of a click
// that does nothing; where one starts, nothing else happens.
#pragma once

#include <string>

namespace services {

// Hands the address to the desktop's opener; false, after the box, when none could be started.
bool openWebPage(const std::string& address);

} // namespace services
