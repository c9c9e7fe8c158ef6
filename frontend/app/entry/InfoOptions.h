// What the program answers without starting the game: `--help` (the usage) and `--version`. They are
// read before anything else, so answering opens no window, takes no lock and writes no player's file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The version the game reports, the one its build (and so its package) names.
const char* programVersion();

// The text `--help` prints.
std::string usageText();

// When an argument (after the program path) is `--help` or `--version`, writes the usage or the version
// (whichever comes first) to `out` and gives the exit status: 0, or 1 when it could not be written (said
// on `errors`). Otherwise writes nothing and gives no value: the game starts as the arguments say.
std::optional<int> answerInfoOption(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);
