#include "compat/host/window/BoxLines.h"

namespace compat::host {

namespace {

bool continuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// The byte after the UTF-8 character that starts at `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at)
{
    ++at;
    while (at < text.size() && continuationByte(text[at]))
        ++at;
    return at;
}

// A word that does not fit a line of its own, on as many lines as it takes; the last, which may still
// have room, is left in `line`.
void breakWord(std::string_view word, int width, const TextWidth& measure, std::string& out, std::string& line)
{
    std::size_t start = 0;
    while (start < word.size()) {
        std::size_t end = nextCharacter(word, start); // one character at least, however narrow the line
        while (end < word.size()) {
            const std::size_t further = nextCharacter(word, end);
            if (measure(word.substr(start, further - start)) > width)
                break;
            end = further;
        }
        line.assign(word.substr(start, end - start));
        start = end;
        if (start < word.size()) {
            out += line;
            out += '\n';
        }
    }
}

void breakLine(std::string_view text, int width, const TextWidth& measure, std::string& out)
{
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t wordStart = text.find_first_not_of(' ', at);
        if (wordStart == std::string_view::npos)
            break; // spaces at the end show nothing
        std::size_t wordEnd = text.find(' ', wordStart);
        if (wordEnd == std::string_view::npos)
            wordEnd = text.size();
        const std::string_view spaces = text.substr(at, wordStart - at);
        const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        at = wordEnd;

        std::string longer = line;
        longer += spaces; // spaces before the first word indent the line
        longer += word;
        if (measure(longer) <= width) {
            line = std::move(longer);
            continue;
        }
        if (!line.empty()) {
            out += line;
            out += '\n';
            line.clear();
        }
        if (measure(word) <= width)
            line.assign(word);
        else
            breakWord(word, width, measure, out, line);
    }
    out += line;
}

} // namespace

std::string breakIntoLines(std::string_view text, int width, const TextWidth& measure)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        breakLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), width,
                  measure, out);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

TextWidth widestCharacterMeasure(int widest)
{
    return [widest](std::string_view text) {
        int characters = 0;
        for (const char byte : text)
            if (!continuationByte(byte))
                ++characters;
        return characters * widest;
    };
}

} // namespace compat::host
