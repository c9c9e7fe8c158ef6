/*
 * Fills a printf-style format with typed values. The format is split into literal runs and
 * conversions, and each conversion is rebuilt into a spec that takes exactly one value of its
 * kind. The values are checked against the conversions by count and kind, in order, before
 * anything is printed. A format that is not accepted, or values that do not match it, give the
 * format as written, with "%%" made "%", and the values after it in plain form. Texts are cut and
 * padded in code, while integers and numbers go through snprintf into a bounded stack buffer.
 */
#include "toolkit/dialog/DataFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Widths and precisions beyond this are no layout anyone means.
constexpr int kMaxField = 256;

struct Piece {
    bool conversion = false;
    std::string literal; // a literal run, "%%" already made "%"
    std::string spec;    // for a conversion: a printf spec that takes exactly one value of `kind`
    FormatValue::Kind kind = FormatValue::Text;
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
};

// Digits at `i` as a field size; false when there are too many to be real.
bool readField(const std::string& format, std::size_t& i, std::string& out)
{
    const std::size_t start = i;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
        ++i;
    out = format.substr(start, i - start);
    // The length is checked before stoi runs, so stoi sees at most three digits. "256" passes,
    // while "257" and "0256" fail; no digits at all also passes.
    return out.size() <= 3 && (out.empty() || std::stoi(out) <= kMaxField);
}

// Splits the format into literal runs and conversions; false for anything that is not a conversion
// this module fills.
bool parse(const std::string& format, std::vector<Piece>& pieces)
{
    std::string literal;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            literal += c;
            ++i;
            continue;
        }
        // "%%" joins the literal run as a single "%".
        if (i + 1 < format.size() && format[i + 1] == '%') {
            literal += '%';
            i += 2;
            continue;
        }
        ++i;
        std::string flags;
        // Flags are collected in any order, with repeats, and are passed through unchanged into
        // the rebuilt spec.
        while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr)
            flags += format[i++];
        std::string width;
        if (!readField(format, i, width))
            return false;
        std::string precision;
        bool hasPrecision = false;
        if (i < format.size() && format[i] == '.') {
            hasPrecision = true;
            ++i;
            if (!readField(format, i, precision))
                return false;
        }
        std::string length;
        // At most two length characters are taken, so in "%llld" the third 'l' becomes the
        // conversion and is rejected.
        while (i < format.size() && std::strchr("hljzt", format[i]) != nullptr && length.size() < 2)
            length += format[i++];
        // A '%' at the end of the format, with no conversion character, rejects the whole format.
        if (i >= format.size())
            return false;
        const char conversion = format[i++];
        Piece piece;
        piece.conversion = true;
        piece.leftAlign = flags.find('-') != std::string::npos;
        piece.width = width.empty() ? 0 : std::stoi(width);
        piece.precision = !hasPrecision ? -1 : precision.empty() ? 0 : std::stoi(precision);
        // Only a bare %s is text; "%ls" falls through to the rejection below.
        if (conversion == 's' && length.empty()) {
            piece.kind = FormatValue::Text;
        } else if (std::strchr("diuxXo", conversion) != nullptr &&
                   (length.empty() || length == "h" || length == "hh" || length == "l" || length == "ll" ||
                    length == "j" || length == "z" || length == "t")) {
            piece.kind = FormatValue::Integer;
        } else if (std::strchr("fFeEgGaA", conversion) != nullptr && (length.empty() || length == "l")) {
            piece.kind = FormatValue::Number;
        } else {
            return false;
        }
        // Rebuilt from the parts read, with the length that matches what is passed.
        piece.spec = "%" + flags + width + (hasPrecision ? "." + precision : "") +
                     (piece.kind == FormatValue::Integer ? "ll" : "") + conversion;
        // The pending literal run is pushed before the conversion, which keeps the pieces in the
        // order of the format.
        if (!literal.empty()) {
            Piece run;
            run.literal = literal;
            pieces.push_back(run);
            literal.clear();
        }
        pieces.push_back(piece);
    }
    if (!literal.empty()) {
        Piece run;
        run.literal = literal;
        pieces.push_back(run);
    }
    return true;
}

std::string printOne(const Piece& piece, const FormatValue& value)
{
    // Width and precision are each at most 256, and the extra room covers sign, prefix and
    // exponent. snprintf never writes past the buffer.
    char buffer[2 * kMaxField + 64];
    int written = 0;
    switch (piece.kind) {
    case FormatValue::Text: {
        // Texts can be longer than any buffer: cut and padded here, as printf would.
        std::string text = value.text;
        // Precision cuts and width pads: "%-6.3s" of "abcdef" gives "abc" followed by three
        // spaces.
        if (piece.precision >= 0 && text.size() > static_cast<std::size_t>(piece.precision))
            text.resize(static_cast<std::size_t>(piece.precision));
        if (text.size() < static_cast<std::size_t>(piece.width)) {
            const std::string pad(static_cast<std::size_t>(piece.width) - text.size(), ' ');
            text = piece.leftAlign ? text + pad : pad + text;
        }
        return text;
    }
    case FormatValue::Integer:
        written = std::snprintf(buffer, sizeof buffer, piece.spec.c_str(), value.integer);
        // If snprintf reports an error, the value's plain form is used instead.
        return written < 0 ? value.plain() : std::string(buffer);
    case FormatValue::Number:
        written = std::snprintf(buffer, sizeof buffer, piece.spec.c_str(), value.number);
        return written < 0 ? value.plain() : std::string(buffer);
    }
    return {};
}

} // namespace

std::string FormatValue::plain() const
{
    char buffer[64];
    switch (kind) {
    case Text: return text;
    case Integer: std::snprintf(buffer, sizeof buffer, "%lld", integer); return buffer;
    case Number: std::snprintf(buffer, sizeof buffer, "%g", number); return buffer;
    }
    return {};
}

std::string formatDataText(const std::string& format, std::initializer_list<FormatValue> values)
{
    std::vector<Piece> pieces;
    const bool parsed = parse(format, pieces);
    if (parsed) {
        std::vector<const FormatValue*> given;
        for (const FormatValue& value : values)
            given.push_back(&value);
        std::size_t next = 0;
        bool fits = true;
        for (const Piece& piece : pieces) {
            if (!piece.conversion)
                continue;
            // The values must match the conversions one for one, in kind and order. Too few values
            // stop here; too many are caught by the count check below.
            if (next >= given.size() || given[next]->getKind() != piece.kind) {
                fits = false;
                break;
            }
            ++next;
        }
        if (fits && next == given.size()) {
            std::string out;
            next = 0;
            for (const Piece& piece : pieces)
                out += piece.conversion ? printOne(piece, *given[next++]) : piece.literal;
            return out;
        }
    }
    // Shown as written, the values after it.
    std::string out;
    // The fallback output keeps the format literally, except that each "%%" is shown as a single
    // "%".
    for (std::size_t i = 0; i < format.size(); ++i) {
        out += format[i];
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%')
            ++i;
    }
    for (const FormatValue& value : values) {
        // A space is added only after text that does not already end in whitespace: "Total:" with
        // the integer 5 gives "Total: 5".
        if (!out.empty() && !std::isspace(static_cast<unsigned char>(out.back())))
            out += ' ';
        out += value.plain();
    }
    return out;
}
