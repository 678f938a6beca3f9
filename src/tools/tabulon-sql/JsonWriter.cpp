#include "tools/tabulon-sql/JsonWriter.h"

#include "core/export/ValueText.h"

#include <cmath>

namespace tabulon::tools {

namespace {

// Length of the UTF-8 sequence at text[i], or 0 when it is not one (overlong
// forms and surrogates included, so the output is always valid JSON).
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead < 0xE0) length = 2;
    if (lead >= 0xE0 && lead < 0xF0) length = 3;
    if (lead >= 0xF0 && lead < 0xF5) length = 4;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (length == 0 || i + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

void appendJsonValue(std::string& out, const Value& value) {
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Object:
        out += "null";
        return;
    case VarType::Boolean:
        out += value.asBoolean() ? "true" : "false";
        return;
    case VarType::Single:
    case VarType::Double:
        if (!std::isfinite(value.asDouble())) {
            out += "null";
            return;
        }
        [[fallthrough]];
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Currency:
        exporting::appendPlainValue(out, value);
        return;
    case VarType::Date:
    case VarType::String:
    case VarType::ByteArray: {
        std::string text;
        exporting::appendPlainValue(text, value);
        appendJsonString(out, text);
        return;
    }
    }
}

std::int64_t writeJson(engine::Recordset& rs, exporting::OutputSink& out) {
    auto& fields = rs.GetFields();
    const int count = fields.Count();
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        std::string key;
        appendJsonString(key, fields[i].Name());
        keys.push_back(key + ':');
    }
    std::string buffer = "[";
    std::int64_t records = 0;
    while (!rs.EOF_()) {
        buffer += records ? ",\n{" : "\n{";
        for (int i = 0; i < count; ++i) {
            if (i) buffer += ',';
            buffer += keys[static_cast<std::size_t>(i)];
            appendJsonValue(buffer, fields[i].GetValue());
        }
        buffer += '}';
        ++records;
        if (buffer.size() >= exporting::OutputSink::kPieceSize) {
            out.write(buffer);
            buffer.clear();
        }
        rs.MoveNext();
    }
    buffer += records ? "\n]\n" : "]\n";
    out.write(buffer);
    return records;
}

} // namespace tabulon::tools
