/*
 * Writes a recordset as a JSON array of objects, one per record, keyed by field name.
 * appendJsonString escapes text into a JSON string, appendJsonValue chooses a JSON form for each
 * Jet type, and writeJson joins them, buffering the output and handing it to the sink in pieces.
 */
#include "tools/tabulon-sql/JsonWriter.h"

#include "core/base/Utf8.h"
#include "core/export/ValueText.h"

#include <cmath>

namespace tabulon::tools {

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Invalid bytes become U+FFFD, so the output is always valid JSON.
            const utf8::CodePoint cp = utf8::decode(text, i);
            if (cp.valid)
                out.append(text.substr(i, cp.length));
            else
                utf8::append(out, utf8::kReplacement);
            i += cp.length;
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
        // JSON has no NaN or infinity, so those values become null.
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
    // Dates, text and binary are written as the text appendPlainValue gives them, in quotes.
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
    // Each key is escaped once along with its colon, giving "Name": for example, and is reused for
    // every record.
    for (int i = 0; i < count; ++i) {
        std::string key;
        appendJsonString(key, fields[i].Name());
        keys.push_back(key + ':');
    }
    std::string buffer = "[";
    std::int64_t records = 0;
    // Starts from the recordset's current record, not its first, and leaves the recordset at EOF.
    while (!rs.EOF_()) {
        buffer += records ? ",\n{" : "\n{";
        for (int i = 0; i < count; ++i) {
            if (i) buffer += ',';
            buffer += keys[static_cast<std::size_t>(i)];
            appendJsonValue(buffer, fields[i].GetValue());
        }
        buffer += '}';
        ++records;
        // The buffer goes to the sink once it reaches kPieceSize, so memory stays bounded on large
        // answers.
        if (buffer.size() >= exporting::OutputSink::kPieceSize) {
            out.write(buffer);
            buffer.clear();
        }
        rs.MoveNext();
    }
    // No records gives "[]"; otherwise the last object is followed by a newline before ']'.
    buffer += records ? "\n]\n" : "]\n";
    out.write(buffer);
    return records;
}

} // namespace tabulon::tools
