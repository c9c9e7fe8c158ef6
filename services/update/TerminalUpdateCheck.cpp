// The update check of a run with no desktop: no dialog can be shown, so the check runs at once and its
// outcome is told in words on the terminal.
#include "services/shell/ServiceShell.h"

#include "platform/native/ServiceTexts.h"
#include "runtime/strings/DataText.h"

#include <cstdio>
#include <string>

namespace services {

namespace {

// Words the record lacks fall back to these (the record of the data set holds all of them).
const char* const kNoUpdate = "You have the newest version.";
const char* const kUpdateReady = "A new version of the game is ready: %s";
const char* const kCheckFailed = "The check did not work. Please check your Internet connection and try again.";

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

// A server's text on a terminal. Its characters pass as they are, but a control character (C0, DEL and
// the C1 controls U+0080 to U+009F, a terminal's escape sequences among them) becomes a blank, except
// line feeds when the text may span lines. A byte that is no part of a UTF-8 character is written as
// \xHH, as a damaged registry line is: a raw 0x80 to 0x9F is a control code to many terminals, and
// another stray byte could make one with the bytes around it.
std::string printable(const std::string& text, bool lines)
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

std::string withoutEndingLines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

void ServiceShell::forceUpdateCheck(UpdateResult& result)
{
    forced = true;
    // The date is stored whether or not a check was due, as the forced dialog stores it.
    isUpdateCheckDue();
    runUpdateCheck(result, true);
}

std::string ServiceShell::describeUpdateResult(const UpdateResult& result) const
{
    const auto word = [this](ServiceText index, const char* fallback) {
        const char* text = getText(index);
        return std::string(text != nullptr ? text : fallback);
    };
    if (result.code == 0)
        return withoutEndingLines(word(kServiceTextNoUpdateForced, kNoUpdate)) + "\n";
    if (result.code != 1)
        return withoutEndingLines(word(kServiceTextCheckFailedForced, kCheckFailed)) + "\n";
    // The dialog's "%s" is the version line.
    std::string told =
        formatDataText(word(kServiceTextUpdateReady, kUpdateReady), {printable(result.versionLine, false)});
    told = withoutEndingLines(told) + "\n";
    const std::string description = withoutEndingLines(printable(result.description, true));
    if (description.find_first_not_of(" \n") != std::string::npos)
        told += description + "\n";
    const std::string download = downloadPageUrl();
    if (!download.empty())
        told += withoutEndingLines(word(kServiceTextDownload, "Download")) + ": " + printable(download, false) + "\n";
    return told;
}

} // namespace services
