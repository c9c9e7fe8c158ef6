#include "runtime/strings/TerminalText.h"

#include <cstddef>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at text[at], and the character it encodes; 0 when the
// bytes there are no character (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a sequence cut short).
size_t utf8Sequence(const std::string& text, size_t at, char32_t& character)
{
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    size_t length = 0;
    // The range of the second byte narrows for the leads whose other seconds would be overlong,
    // surrogates or past the last character.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        character = (character << 6) | (next & 0x3Fu);
    }
    return length;
}

} // namespace

std::string terminalText(const std::string& text, bool lines)
{
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const size_t length = utf8Sequence(text, at, character);
        if (length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
            shown += escaped;
            ++at;
            continue;
        }
        const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
        if (control && !(lines && character == '\n'))
            shown += ' ';
        else
            shown.append(text, at, length);
        at += length;
    }
    return shown;
}
