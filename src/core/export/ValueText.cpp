/*
 * Appends a Value's plain text form for export. Numbers go through std::to_chars and currency is
 * written as a fixed-point decimal. Dates become YYYY-MM-DD HH:MM:SS and byte arrays lowercase
 * hex, while Empty, Null and Object add nothing.
 */
#include "core/export/ValueText.h"

#include "core/base/JetDate.h"

#include <charconv>

namespace tabulon::exporting {

namespace {

template <typename T>
void appendNumber(std::string& out, T v) {
    char buffer[64];
    // With no format given, to_chars writes the shortest text that reads back as the same value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

void appendCurrency(std::string& out, Currency c) {
    // scaled holds the amount times 10000. Example: -12345 writes "-" and then "1", and the
    // fraction 2345 gives "-1.2345". 15000 gives "1", then the fraction 5000 is trimmed to "1.5".
    std::int64_t scaled = c.scaled;
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    appendNumber(out, scaled / 10000);
    std::int64_t fraction = scaled % 10000;
    if (fraction == 0) return;
    char digits[5] = {};
    // Fills all four places from the right, so a fraction of 5 becomes "0005" before its trailing
    // zeros are trimmed.
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int length = 4;
    while (length > 0 && digits[length - 1] == '0')
        --length;
    out += '.';
    out.append(digits, static_cast<std::size_t>(length));
}

// YYYY-MM-DD HH:MM:SS without printf: dates are common and output is hot.
void appendIsoDate(std::string& out, DateValue d) {
    const CivilDateTime c = toCivil(d);
    char text[19];
    auto two = [&](int at, int v) {
        text[at] = static_cast<char>('0' + v / 10 % 10);
        text[at + 1] = static_cast<char>('0' + v % 10);
    };
    // The year is written as two pairs of digits, so 2024 gives "20" then "24", and a year below
    // 1000 keeps its leading zeros.
    two(0, c.year / 100);
    two(2, c.year % 100);
    text[4] = '-';
    two(5, c.month);
    text[7] = '-';
    two(8, c.day);
    text[10] = ' ';
    two(11, c.hour);
    text[13] = ':';
    two(14, c.minute);
    text[16] = ':';
    two(17, c.second);
    out.append(text, sizeof text);
}

} // namespace

void appendPlainValue(std::string& out, const Value& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Object:
        break;
    case VarType::Boolean:
        out += value.asBoolean() ? "True" : "False";
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        appendNumber(out, value.asInteger());
        break;
    case VarType::Single:
        appendNumber(out, static_cast<float>(value.asDouble()));
        break;
    case VarType::Double:
        appendNumber(out, value.asDouble());
        break;
    case VarType::Currency:
        appendCurrency(out, value.asCurrency());
        break;
    case VarType::Date:
        appendIsoDate(out, value.asDate());
        break;
    case VarType::String:
        out += value.asText();
        break;
    case VarType::ByteArray:
        for (auto b : value.asBytes()) {
            // Each byte becomes two hex digits, high nibble first, so 0x3A gives "3a".
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        break;
    }
}

} // namespace tabulon::exporting
