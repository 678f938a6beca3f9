/*
 * Writes a recordset as separated text into an OutputSink, quoting a field only when it needs it.
 * writeCsv walks rs from its current record with MoveNext and builds lines in a local buffer. It
 * hands that buffer to the sink once it reaches kPieceSize. Every 4096 records it asks the
 * progress callback whether to go on.
 */
#include "core/export/CsvWriter.h"

#include "core/export/ValueText.h"

namespace tabulon::exporting {

namespace {

constexpr std::int64_t kProgressEvery = 4096;

bool needsQuotes(std::string_view text, char separator) {
    for (char c : text)
        if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

} // namespace

void appendCsvText(std::string& out, std::string_view text, char separator) {
    if (!needsQuotes(text, separator)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // Doubles each quote inside the field: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvField(std::string& out, const Value& value, char separator) {
    if (value.type() == VarType::String) {
        appendCsvText(out, value.asText(), separator);
        return;
    }
    // The other plain forms never hold a separator, quote or line break.
    appendPlainValue(out, value);
}

std::int64_t writeCsv(engine::Recordset& rs, OutputSink& out, const CsvOptions& options,
                      const CsvProgress& progress) {
    std::string buffer;
    buffer.reserve(OutputSink::kPieceSize + 4096);
    auto& fields = rs.GetFields();
    const int count = fields.Count();
    if (options.header) {
        for (int i = 0; i < count; ++i) {
            if (i) buffer += options.separator;
            appendCsvText(buffer, fields[i].Name(), options.separator);
        }
        buffer += "\r\n";
    }
    std::int64_t records = 0;
    while (!rs.EOF_()) {
        for (int i = 0; i < count; ++i) {
            if (i) buffer += options.separator;
            appendCsvField(buffer, fields[i].GetValue(), options.separator);
        }
        buffer += "\r\n";
        ++records;
        // Passing the buffer on in pieces keeps memory bounded however many records there are.
        if (buffer.size() >= OutputSink::kPieceSize) {
            out.write(buffer);
            buffer.clear();
        }
        // The check runs after the record is counted and before MoveNext. A stop therefore leaves
        // rs on the last record written, and the returned count includes that record.
        if (progress && records % kProgressEvery == 0 && !progress(records)) break;
        rs.MoveNext();
    }
    // Hands over the remainder. The sink may keep it pending until it is flushed or destroyed.
    out.write(buffer);
    return records;
}

} // namespace tabulon::exporting
