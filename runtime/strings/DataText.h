// The one way a text from the data set takes values ("Your score: %s", "%.0f m deep"): such a text is
// never handed to printf. The values go, in order, into the placeholders that fit them: "%s" takes a
// text, "%d" "%i" "%u" "%x" "%X" "%o" an integer, "%f" "%e" "%g" (and capitals, "%a") a number, each
// with the usual flags (a text only "-"), a width and a precision. Everything else stays as written: a
// placeholder of another kind than the next value, one with no value left, "%%", a lone "%", and what
// the program cannot fill safely ("%n", "%p", "%*d", "%ls"). A value with no place left is not shown.
// A value is never read for placeholders of its own.
#pragma once

#include <initializer_list>
#include <string>

class FormatValue {
public:
    enum Kind { Text, Integer, Number };

    FormatValue(const std::string& value) : kind(Text), text(value) {}
    FormatValue(const char* value) : kind(Text), text(value ? value : "") {}
    FormatValue(int value) : kind(Integer), integer(value) {}
    FormatValue(long value) : kind(Integer), integer(value) {}
    FormatValue(long long value) : kind(Integer), integer(value) {}
    FormatValue(double value) : kind(Number), number(value) {}

    Kind getKind() const { return kind; }
    // The value on its own, in its shortest form.
    std::string plain() const;

    Kind kind;
    std::string text;
    long long integer = 0;
    double number = 0.0;
};

std::string formatDataText(const std::string& text, std::initializer_list<FormatValue> values);
