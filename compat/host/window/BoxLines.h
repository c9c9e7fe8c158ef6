// A message broken into lines for a box that grows as wide as its longest line (SDL's own box does, and
// never breaks a line itself): the toolkit's box wraps its text, this one must be handed the breaks.
// Internal to the host layer; knows nothing of fonts, only of a measure it is given.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace compat::host {

// The width in pixels a run of UTF-8 text takes on one line.
using TextWidth = std::function<int(std::string_view)>;

// The text with line breaks put in so that no line is wider than `width` by `measure`. Its own line
// breaks stay; a line breaks at spaces, where the spaces are left out. A word wider than a line by itself
// (a long path) starts a line and is broken where it must be, between whole UTF-8 characters, with at
// least one character on every line however narrow the width.
std::string breakIntoLines(std::string_view text, int width, const TextWidth& measure);

// The measure that never counts a character narrower than it can be: `widest` pixels for each one.
TextWidth widestCharacterMeasure(int widest);

} // namespace compat::host
