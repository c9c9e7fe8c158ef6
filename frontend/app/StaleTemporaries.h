// A write killed between making its temporary file and renaming it over the real one leaves the
// temporary behind. At start-up, before anything is written, the game removes its own temporaries (and
// nothing else) beside the player's files and beside the settings file; so does the "/update" run, which
// stores the check date in the settings file, before its check. Either holds the player's folders alone
// by then (the single-instance guards), so no other copy's write is under way.
#pragma once

// How many were removed.
int removeStaleTemporaries();
