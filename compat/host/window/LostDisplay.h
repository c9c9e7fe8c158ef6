// The rescue the program entry sets for a lost display, under the name the entry includes it by. The
// rule itself lives with the other X helpers (compat/host/x11/LostDisplay.h); the host's own sources
// include it from there.
#pragma once

#include "compat/host/x11/LostDisplay.h"
