// The dot commands of the prompt and of scripts.
#include "core/base/JetError.h"
#include "core/data/sqlmodule/SqlText.h"
#include "tools/tabulon-sql/Session.h"

#include <sstream>

namespace tabulon::tools {

namespace {

constexpr const char* kHelp = ".help            this list\n"
                              ".tables          the tables (without the system tables)\n"
                              ".queries         the stored queries\n"
                              ".schema [NAME]   CREATE TABLE statements, or a stored query's SQL\n"
                              ".format [F]      show or set the answer format: csv, tsv, table, "
                              "json\n"
                              ".quit            leave (.exit too)\n";

// Splits on any whitespace by stream extraction; runCommand takes parts.front(), which is safe
// only because a command line is trimmed and starts with '.'.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// ".schema Order Details" names one object; brackets are allowed too.
std::string argumentText(const std::string& line) {
    // Takes everything after the first blank, drops trailing blanks and ';', then removes one pair
    // of enclosing brackets: '.schema [Order Details];' gives 'Order Details'. A line with no
    // blank gives an empty name, which showSchema takes as every table.
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string::npos) return {};
    std::string rest = line.substr(line.find_first_not_of(" \t", space));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == ';'))
        rest.pop_back();
    if (rest.size() >= 2 && rest.front() == '[' && rest.back() == ']')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// Builds a one-line CREATE TABLE from the definition, bracketing names so that spaces survive and
// adding NOT NULL to required fields; fields are joined by ', ' in their stored order.
std::string createTableText(const engine::TableDef& table) {
    std::string text = "CREATE TABLE " + bracketName(table.name) + " (";
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const auto& field = table.fields[i];
        if (i) text += ", ";
        text += bracketName(field.name) + " " + declaredTypeFor(field.type);
        if (field.required) text += " NOT NULL";
    }
    return text + ");\n";
}

// Command mistakes are raised as InvalidArgument JetErrors, so Session::run reports them like
// failed statements, and a script stops there.
JetError usage(const std::string& detail) {
    return JetError::make(JetErrorCode::InvalidArgument, detail, "tabulon-sql");
}

} // namespace

void Session::runCommand(const std::string& line) {
    const std::vector<std::string> parts = words(line);
    const std::string& command = parts.front();
    if (command == ".help") {
        m_out.write(kHelp);
    } else if (command == ".quit" || command == ".exit") {
        m_quit = true;
    } else if (command == ".tables") {
        listTables();
    } else if (command == ".queries") {
        listQueries();
    } else if (command == ".schema") {
        showSchema(argumentText(line));
    } else if (command == ".format") {
        if (parts.size() == 1) {
            // The names are looked up by the format's numeric value, so their order must match the
            // declaration order of AnswerFormat.
            static constexpr const char* kNames[] = {"csv", "tsv", "table", "json"};
            m_out.write(std::string(kNames[static_cast<int>(m_format)]) + "\n");
            return;
        }
        const auto format = parseAnswerFormat(parts[1]);
        // Extra words after a valid format are rejected too, e.g. '.format csv tsv'.
        if (!format || parts.size() > 2)
            throw usage("'" + line + "'; .format takes one of csv, tsv, table, json");
        m_format = *format;
    } else {
        throw usage("unknown command '" + command + "'; .help lists the commands");
    }
}

void Session::listTables() {
    std::string text;
    for (const auto& table : m_db->TableDefs())
        if (!table.system) text += table.name + "\n";
    m_out.write(text);
}

void Session::listQueries() {
    std::string text;
    for (const auto& query : m_db->QueryDefs())
        text += query.name + "\n";
    m_out.write(text);
}

void Session::showSchema(const std::string& name) {
    const auto tables = m_db->TableDefs();
    if (name.empty()) {
        std::string text;
        for (const auto& table : tables)
            if (!table.system) text += createTableText(table);
        m_out.write(text);
        return;
    }
    // Tables are looked up before stored queries, so when both carry the name, the table's
    // definition is shown.
    if (const auto* table = tables.find(name)) {
        m_out.write(createTableText(*table));
        return;
    }
    const auto queries = m_db->QueryDefs();
    if (const auto* query = queries.find(name)) {
        std::string sql = query->sql;
        // Trailing blanks are cut so that exactly one ';' ends the shown SQL, whether the stored
        // text had one or not.
        while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.back())))
            sql.pop_back();
        m_out.write(sql + (sql.ends_with(';') ? "\n" : ";\n"));
        return;
    }
    // A name that is neither a table nor a query is reported as InputTableNotFound, quoting the
    // name.
    throw JetError::make(JetErrorCode::InputTableNotFound, "'" + name + "'", "tabulon-sql");
}

} // namespace tabulon::tools
