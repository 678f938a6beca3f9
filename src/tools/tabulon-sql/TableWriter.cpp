/*
 * Lays out a recordset as an aligned text table in two passes. Up to kRowsMeasured rows are read
 * and held, and together with the header they fix the column widths. Those rows and then the rest
 * are written through TableLayout as they are read. Output gathers in a buffer that goes to the
 * sink each time it reaches the sink's piece size, and the record count closes the table.
 */
#include "tools/tabulon-sql/TableWriter.h"

#include "core/export/ValueText.h"
#include "tools/tabulon-sql/TerminalText.h"

#include <string>
#include <vector>

namespace tabulon::tools {

namespace {

constexpr std::size_t kRowsMeasured = 1000;

using Row = std::vector<std::string>;

// Control characters and DEL become blanks so that a value cannot break or shift a row; 'a\tb'
// shows as 'a b'.
std::string cellText(const Value& value) {
    std::string text;
    exporting::appendPlainValue(text, value);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

class TableLayout {
public:
    TableLayout(std::vector<std::size_t> widths, std::vector<bool> rightAligned)
        : m_widths(std::move(widths)), m_right(std::move(rightAligned)) {}

    // Pads by display width, not bytes. A cell wider than its column gets no padding and pushes
    // the later cells right. A left-aligned last cell is not padded, and trailing blanks are
    // trimmed, so no line ends in spaces.
    void appendRow(std::string& out, const Row& row) const {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += " | ";
            const std::size_t width = displayWidth(row[i]);
            const std::string pad(width < m_widths[i] ? m_widths[i] - width : 0, ' ');
            const bool last = i + 1 == row.size();
            if (m_right[i]) {
                out += pad;
                out += row[i];
            } else {
                out += row[i];
                if (!last) out += pad;
            }
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    }

    // The '-+-' joints sit under the ' | ' separators because both take three columns.
    void appendRule(std::string& out) const {
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            if (i) out += "-+-";
            out.append(m_widths[i], '-');
        }
        out += '\n';
    }

private:
    std::vector<std::size_t> m_widths;
    std::vector<bool> m_right;
};

} // namespace

std::int64_t writeTable(engine::Recordset& rs, exporting::OutputSink& out) {
    auto& fields = rs.GetFields();
    const int count = fields.Count();
    Row header;
    std::vector<bool> right;
    for (int i = 0; i < count; ++i) {
        header.push_back(cellText(Value::text(fields[i].Name())));
        right.push_back(isNumericType(fields[i].Type()));
    }
    auto readRow = [&] {
        Row row;
        for (int i = 0; i < count; ++i)
            row.push_back(cellText(fields[i].GetValue()));
        rs.MoveNext();
        return row;
    };

    std::vector<Row> measured;
    while (measured.size() < kRowsMeasured && !rs.EOF_())
        measured.push_back(readRow());
    std::vector<std::size_t> widths;
    for (const auto& name : header)
        widths.push_back(displayWidth(name));
    for (const auto& row : measured)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));

    // The header is always left-aligned; only value rows use the right alignment of numeric
    // fields.
    const TableLayout layout(widths, std::vector<bool>(right.size(), false));
    const TableLayout values(widths, right);
    std::string buffer;
    layout.appendRow(buffer, header);
    layout.appendRule(buffer);
    std::int64_t records = 0;
    for (const auto& row : measured) {
        values.appendRow(buffer, row);
        ++records;
    }
    measured.clear();
    while (!rs.EOF_()) {
        values.appendRow(buffer, readRow());
        ++records;
        if (buffer.size() >= exporting::OutputSink::kPieceSize) {
            out.write(buffer);
            buffer.clear();
        }
    }
    // The count covers every row written, measured or not.
    buffer += "(" + std::to_string(records) + " records)\n";
    out.write(buffer);
    return records;
}

} // namespace tabulon::tools
