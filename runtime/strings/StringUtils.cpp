/*
 * Compares, cuts, splits, classifies and parses plain strings, and reads key=value entries from a
 * description text. findKey finds the start of an entry, readQuotedAttribute skips to the
 * separator and copies a quoted or unquoted value through appendCharacter, and readIntAttribute
 * turns that value into a number with parseNumber. StringTokenizer keeps its own copy of the text
 * and a position that each nextToken call moves forward.
 */
#include "runtime/strings/StringUtils.h"

#include "compat/win32/hexdigit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Only the blank character is stripped, not tabs or line feeds; a piece of nothing but blanks
// becomes empty.
std::string trimBlanks(const std::string& piece)
{
    std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return piece.substr(first, piece.find_last_not_of(' ') - first + 1);
}

// A backslash hands the next character through escapeChar; a backslash at the very end is dropped.
std::size_t appendCharacter(const std::string& text, std::size_t position, std::string& out)
{
    if (isBackslash(text[position])) {
        if (position + 1 < text.size())
            out += escapeChar(text[position + 1]);
        // A final backslash returns a position past the end; the callers' loops test position <
        // size, so they stop there.
        return position + 2;
    }
    out += text[position];
    return position + 1;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StringUtil::equals(const std::string& text, const char* other, bool exact)
{
    if (!other)
        return false;
    return exact ? text == other : equalsIgnoringCase(text, other);
}

std::string substring(const std::string& text, int begin, int end)
{
    // Example: "hello" with begin -3 and end 10 gives first 0 and last 5, so the whole text; begin
    // 3 and end 2 gives an empty text.
    long first = begin < 0 ? 0 : begin;
    long last = std::min<long>(end, static_cast<long>(text.size()));
    if (last <= first)
        return std::string();
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

void splitString(const std::string& text, std::vector<std::string>& out, const std::string& delimiter, bool trim,
                 bool keepEmpty)
{
    auto append = [&](const std::string& piece) {
        if (!piece.empty())
            out.push_back(trim ? trimBlanks(piece) : piece);
        else if (keepEmpty)
            out.emplace_back();
    };
    // Searching for an empty delimiter would match at every position, so the whole text becomes
    // one piece instead.
    if (delimiter.empty()) {
        append(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t match = text.find(delimiter); match != std::string::npos; match = text.find(delimiter, start)) {
        append(text.substr(start, match - start));
        // Example with "," and keepEmpty on "a,,b": a match at 1 gives "a", a match at 2 gives "",
        // and the rest gives "b".
        start = match + 1;
    }
    append(text.substr(start));
}

void trimRight(std::string& text, const std::string& characters)
{
    std::size_t last = text.find_last_not_of(characters);
    // When every character is trimmable, find_last_not_of gives npos and the whole text is erased.
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void trimWhitespaceRight(std::string& text)
{
    trimRight(text, " \t\n\v\f\r");
}

void splitAtChar(const std::string& text, OwningDynamicArray<std::string>& out, char delimiter, bool trim,
                 bool keepEmpty, bool quoteAware)
{
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The quote is toggled before the delimiter test, so a quote is never taken as a
        // delimiter, even when the two characters are the same.
        if (quoteAware && isQuote(c))
            quoted = !quoted;
        if (c != delimiter || quoted)
            continue;
        std::string piece = text.substr(start, i - start);
        if (!piece.empty())
            out.addElement(new std::string(trim ? trimBlanks(piece) : piece));
        else if (keepEmpty)
            out.addElement(new std::string());
        start = i + 1;
    }
    // The rest skips the empty-piece and trim checks, so "a," gives "a" and then "".
    out.addElement(new std::string(text.substr(start)));
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isIdentifierChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

bool isComma(char c)
{
    return c == ',';
}

bool isQuote(char c)
{
    return c == '"';
}

bool isBackslash(char c)
{
    return c == '\\';
}

bool isEquals(char c)
{
    return c == '=';
}

bool isIdentifier(const std::string& text)
{
    if (text.empty() || !(isLetter(text[0]) || text[0] == '_'))
        return false;
    for (char c : text)
        if (!isIdentifierChar(c))
            return false;
    return true;
}

char escapeChar(char c)
{
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 't': return 9;
    case 'v': return 11;
    default: return c; // the double quote and the backslash stand for themselves too
    }
}

void skipWhitespace(const std::string& text, std::size_t& position)
{
    while (position < text.size() && isWhitespace(text[position]))
        ++position;
}

void skipPast(const std::string& text, std::size_t& position, char c)
{
    while (position < text.size() && text[position] != c)
        ++position;
    if (position < text.size())
        ++position;
}

int parseHex(const std::string& text)
{
    std::size_t i = text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0 ? 2 : 0;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = compat::hexDigitValue(text[i]);
        // Reading stops at the first non-hex character: "0x1G" gives 1.
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    // The value wraps modulo 2^32, so "0xFFFFFFFF" comes back as -1.
    return static_cast<int>(value);
}

int parseNumber(const std::string& text)
{
    // "0x" alone is too short for this test and goes to strtol, which gives 0.
    if (text.size() > 2 && text.compare(0, 2, "0x") == 0)
        return parseHex(text);
    // strtol stops at the first non-digit, so "12px" gives 12 and "px" gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string intToString(int value)
{
    // 16 bytes hold the longest int, "-2147483648", and its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

int findKey(const std::string& text, const std::string& key, char stop)
{
    // An empty key would match at the start of every entry.
    if (key.empty())
        return -1;
    std::size_t position = 0;
    for (;;) {
        skipWhitespace(text, position);
        if (position >= text.size())
            return -1;
        if (text.compare(position, key.size(), key) == 0) {
            std::size_t after = position + key.size();
            // The key must be followed by at least one more character, so a key at the very end of
            // the text is not found.
            if (after < text.size() && (isWhitespace(text[after]) || isEquals(text[after])))
                return static_cast<int>(position);
            // Here the key is only the front of a longer name ("size" in "sizeX"); the search goes
            // on from its end, and the next comparison fails and skips to the next stop.
            position = after;
        } else {
            skipPast(text, position, stop);
        }
    }
}

bool readQuotedAttribute(const std::string& text, const std::string& key, std::string& out, char separator, char stop)
{
    int found = findKey(text, key, stop);
    if (found < 0)
        return false;
    out.clear();
    std::size_t position = static_cast<std::size_t>(found) + key.size();
    // Without a separator the position reaches the end, and the value is found but empty.
    skipPast(text, position, separator);
    skipWhitespace(text, position);
    if (position < text.size() && isQuote(text[position])) {
        ++position;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // value; an unclosed quote runs to the end of the text.
        while (position < text.size() && !isQuote(text[position]))
            position = appendCharacter(text, position, out);
        return true;
    }
    // Example: 'size= 3 ;' with separator '=' and stop ';' reads "3 ", and the trim leaves "3".
    while (position < text.size() && text[position] != stop)
        position = appendCharacter(text, position, out);
    trimWhitespaceRight(out);
    return true;
}

bool readIntAttribute(const std::string& text, const std::string& key, int& out, char separator, char stop)
{
    std::string value;
    if (!readQuotedAttribute(text, key, value, separator, stop))
        return false;
    // A value that is no number still returns true, with out set to 0.
    out = parseNumber(value);
    return true;
}

bool StringTokenizer::hasMoreTokens()
{
    return position < static_cast<int>(text.size());
}

std::string StringTokenizer::nextToken(const std::string& delimiter)
{
    if (!hasMoreTokens())
        return std::string();
    std::size_t start = static_cast<std::size_t>(position);
    // Example: "a,b" with "," yields "a", then ",", then "b".
    if (!delimiter.empty() && text.compare(start, delimiter.size(), delimiter) == 0) {
        position += static_cast<int>(delimiter.size());
        return delimiter;
    }
    // An empty delimiter hands back the whole rest of the text.
    std::size_t end = delimiter.empty() ? std::string::npos : text.find(delimiter, start);
    if (end == std::string::npos)
        end = text.size();
    position = static_cast<int>(end);
    return text.substr(start, end - start);
}

std::string StringTokenizer::nextToken()
{
    return nextToken(delimiter);
}

bool StringTokenizer::isDelimiter(const std::string& token)
{
    // Compares only against the delimiter given at construction, not one passed to nextToken.
    return token == delimiter;
}
