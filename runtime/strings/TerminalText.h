// A text from outside (a server's reply, the environment) made safe to show on a terminal.
#pragma once

#include <string>

// Its characters pass as they are, but a control character (C0, DEL and the C1 controls U+0080 to
// U+009F, a terminal's escape sequences among them) becomes a blank, except line feeds when the text
// may span lines (`lines`). A byte that is no part of a UTF-8 character is written as \xHH, as a damaged
// registry line is: a raw 0x80 to 0x9F is a control code to many terminals, and another stray byte
// could make one with the bytes around it.
std::string terminalText(const std::string& text, bool lines);
