#include "runtime/strings/DataText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Widths and precisions beyond this are no layout anyone means.
constexpr int kMaxField = 256;

// A placeholder the filler can print with one value of its kind.
struct Conversion {
    std::string spec; // a printf spec that takes exactly one value of `kind`
    FormatValue::Kind kind = FormatValue::Text;
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
};

// Digits at `i` as a field size; false when there are too many to be real.
bool readField(const std::string& text, std::size_t& i, std::string& out)
{
    const std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    out = text.substr(start, i - start);
    return out.size() <= 3 && (out.empty() || std::stoi(out) <= kMaxField);
}

// Reads the placeholder that starts with the '%' at `at`; on success `end` is just past it. False for
// anything this module does not fill: "%n", "%p", "%*d", "%ls", a field too wide, a flag a text does
// not take, a '%' at the end of the text.
bool readConversion(const std::string& text, std::size_t at, Conversion& conversion, std::size_t& end)
{
    std::size_t i = at + 1;
    std::string flags;
    while (i < text.size() && std::strchr("-+ #0", text[i]) != nullptr)
        flags += text[i++];
    std::string width;
    if (!readField(text, i, width))
        return false;
    std::string precision;
    bool hasPrecision = false;
    if (i < text.size() && text[i] == '.') {
        hasPrecision = true;
        ++i;
        if (!readField(text, i, precision))
            return false;
    }
    std::string length;
    while (i < text.size() && std::strchr("hljzt", text[i]) != nullptr && length.size() < 2)
        length += text[i++];
    if (i >= text.size())
        return false;
    const char type = text[i++];
    if (type == 's' && length.empty() && flags.find_first_not_of('-') == std::string::npos) {
        conversion.kind = FormatValue::Text;
    } else if (type != '\0' && std::strchr("diuxXo", type) != nullptr &&
               (length.empty() || length == "h" || length == "hh" || length == "l" || length == "ll" || length == "j" ||
                length == "z" || length == "t")) {
        conversion.kind = FormatValue::Integer;
    } else if (type != '\0' && std::strchr("fFeEgGaA", type) != nullptr && (length.empty() || length == "l")) {
        conversion.kind = FormatValue::Number;
    } else {
        return false;
    }
    conversion.leftAlign = flags.find('-') != std::string::npos;
    conversion.width = width.empty() ? 0 : std::stoi(width);
    conversion.precision = !hasPrecision ? -1 : precision.empty() ? 0 : std::stoi(precision);
    // Rebuilt from the parts read, with the length that matches what is passed.
    conversion.spec = "%" + flags + width + (hasPrecision ? "." + precision : "") +
                      (conversion.kind == FormatValue::Integer ? "ll" : "") + type;
    end = i;
    return true;
}

std::string printOne(const Conversion& conversion, const FormatValue& value)
{
    char buffer[2 * kMaxField + 64];
    int written = 0;
    switch (conversion.kind) {
    case FormatValue::Text: {
        // Texts can be longer than any buffer: cut and padded here, as printf would.
        std::string text = value.text;
        if (conversion.precision >= 0 && text.size() > static_cast<std::size_t>(conversion.precision))
            text.resize(static_cast<std::size_t>(conversion.precision));
        if (text.size() < static_cast<std::size_t>(conversion.width)) {
            const std::string pad(static_cast<std::size_t>(conversion.width) - text.size(), ' ');
            text = conversion.leftAlign ? text + pad : pad + text;
        }
        return text;
    }
    case FormatValue::Integer:
        written = std::snprintf(buffer, sizeof buffer, conversion.spec.c_str(), value.integer);
        return written < 0 ? value.plain() : std::string(buffer);
    case FormatValue::Number:
        written = std::snprintf(buffer, sizeof buffer, conversion.spec.c_str(), value.number);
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

std::string formatDataText(const std::string& text, std::initializer_list<FormatValue> values)
{
    std::string out;
    const FormatValue* next = values.begin();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t percent = text.find('%', i);
        if (percent == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, percent - i);
        // "%%" is two characters like any others, and no placeholder.
        if (percent + 1 < text.size() && text[percent + 1] == '%') {
            out += "%%";
            i = percent + 2;
            continue;
        }
        Conversion conversion;
        std::size_t end = percent + 1;
        if (next != values.end() && readConversion(text, percent, conversion, end) &&
            conversion.kind == next->getKind()) {
            out += printOne(conversion, *next++);
            i = end;
        } else {
            out += '%';
            i = percent + 1;
        }
    }
    return out;
}
