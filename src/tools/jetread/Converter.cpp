/*
 * Copies an Access file into a native database in one pass, in a fixed order. It opens the source
 * and writer, describes every catalog table except the four Jet catalog names, and sums their row
 * counts for progress. Relationships whose parent columns form a key are attached to their child
 * table, and the rest are reported. Rows are then piped table by table into the writer. After the
 * tables come the stored queries, rebuilt from MSysQueries, then the document names and the facts
 * about the source, and `commit` ends the writer's single transaction.
 */
#include "tools/jetread/Converter.h"

#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/jetfile/QueryRebuilder.h"
#include "tools/jetread/AccessSource.h"
#include "tools/jetread/NativeWriter.h"
#include "tools/jetread/RowPipeline.h"

#include <glib.h>
#include <mdbtools.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace tabulon::jetread {

namespace {

// Progress is reported every 2000 rows of a table and once more when the table ends, so a table of
// 4500 rows reports 2000, 4000 and 4500.
constexpr long long kProgressEvery = 2000;

// Both strings are taken by value so they can be lowered in place; the comparison is byte by byte
// through std::tolower, so only single-byte letters fold.
bool sameName(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(a);
    lower(b);
    return a == b;
}

// Jet's own catalog tables of these names are represented by the native
// catalog of the same name (stored queries, documents, permissions), not
// copied: the names are taken.
bool isCatalogName(const std::string& name) {
    for (const char* n : {"MSysQueries", "MSysObjects", "MSysACEs", "MSysDbProperties"})
        if (sameName(name, n)) return true;
    return false;
}

// Gives the native document container for a form, report, macro or module, and nullptr for any
// other object type, which the caller uses to skip it.
const char* containerOf(int mdbType) {
    switch (mdbType) {
    case MDB_FORM:
        return "Forms";
    case MDB_REPORT:
        return "Reports";
    case MDB_MACRO:
        return "Scripts";
    case MDB_MODULE:
        return "Modules";
    default:
        return nullptr;
    }
}

// Used only on MSysQueries, so a missing column throws CannotOpenDatabase naming that table. The
// caller treats this like any other unreadable query table.
int columnIndex(const SourceTable& t, const char* name) {
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (sameName(t.columns[i].name, name)) return static_cast<int>(i);
    throw JetError::make(JetErrorCode::CannotOpenDatabase,
                         "(MSysQueries has no column " + std::string(name) + ")", "DBEngine");
}

// MSysQueries rows grouped by the low 24 bits of ObjectId, as the catalog
// numbers its objects.
std::map<unsigned long, std::vector<jetfile::QueryRow>> readQueryRows(AccessSource& source) {
    std::map<unsigned long, std::vector<jetfile::QueryRow>> out;
    // All six columns are looked up before any row is read, so a missing column fails the whole
    // read at once.
    SourceTable t = source.describe("MSysQueries");
    const int id = columnIndex(t, "ObjectId"), attr = columnIndex(t, "Attribute"),
              flag = columnIndex(t, "Flag"), name1 = columnIndex(t, "Name1"),
              name2 = columnIndex(t, "Name2"), expr = columnIndex(t, "Expression");
    source.readRows(t, [&](const std::vector<Cell>& c) {
        // Rows without an integer ObjectId or Attribute are dropped without a report. Other fields
        // keep QueryRow's defaults when they are not of the expected kind.
        if (c[id].kind != Cell::Integer || c[attr].kind != Cell::Integer) return;
        jetfile::QueryRow row;
        row.attribute = static_cast<int>(c[attr].integer);
        if (c[flag].kind == Cell::Integer) row.flag = static_cast<int>(c[flag].integer);
        if (c[name1].kind == Cell::Text) row.name1 = c[name1].bytes;
        if (c[name2].kind == Cell::Text) row.name2 = c[name2].bytes;
        if (c[expr].kind == Cell::Text) row.expression = c[expr].bytes;
        // The mask matches SourceObject::id, which keeps the same low 24 bits. Rows are appended
        // in file order within each group.
        out[static_cast<unsigned long>(c[id].integer) & 0xFFFFFF].push_back(std::move(row));
    });
    return out;
}

// Each unreadable table takes one "name<TAB>reason" line in UnreadTables, so line breaks and tabs
// in the reason become spaces.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return s;
}

// Matches names exactly, unlike sameName. The pointer is into the caller's vector and stays valid
// while that vector is unchanged.
const SourceTable* findTable(const std::vector<SourceTable>& tables, const std::string& name) {
    for (const auto& t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

// SQLite enforces a foreign key only when the parent's columns are its
// primary key or a unique index, and refuses every change of the child
// otherwise; such a relationship is reported, not written.
std::string whyNotEnforceable(const SourceRelationship& r, const std::vector<SourceTable>& tables) {
    const SourceTable* child = findTable(tables, r.child);
    const SourceTable* parent = findTable(tables, r.parent);
    // The table may be missing because it is linked, has a catalog name, or is not in the catalog
    // at all.
    if (!child || !parent) return "a table of it is not copied";
    if (r.parentColumns.empty() || r.parentColumns.size() != r.childColumns.size())
        return "its columns do not pair up";
    // Both sides are sorted, so key order does not matter: a parent key (B, A) matches
    // relationship columns A, B. The names compare case-sensitively.
    auto names = [&](const std::vector<int>& indexes) {
        std::vector<std::string> out;
        for (int i : indexes)
            out.push_back(parent->columns[i].name);
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> wanted = r.parentColumns;
    std::sort(wanted.begin(), wanted.end());
    // An empty string means the relationship can be written as a foreign key.
    if (names(parent->primaryKey) == wanted) return {};
    for (const auto& index : parent->indexes)
        if (index.unique && names(index.columns) == wanted) return {};
    return "the columns it refers to in " + r.parent + " are not a key or unique index";
}

std::string modifiedText(const std::string& path) {
    struct stat st {};
    // When stat fails, SourceModified is set to empty text.
    if (stat(path.c_str(), &st) != 0) return {};
    // Kept as the file system gives it, in UTC.
    return toIsoText(toDateValue(LocalTime{std::chrono::seconds(st.st_mtime)}));
}

} // namespace

void convertAccessFile(const std::string& input, const std::string& output,
                       const ConvertProgress& progress) {
    // The source is opened first, so a file that cannot be opened or has a password throws before
    // the output is created.
    AccessSource source(input);
    NativeWriter writer(output);
    const auto catalog = source.catalog();

    std::vector<SourceTable> tables;
    long long total = 0;
    std::string unread, linked, unreadTables, unreadQueries;
    for (const auto& object : catalog) {
        if (object.mdbType == MDB_LINKED_TABLE)
            linked += (linked.empty() ? "" : "; ") + object.name;
        if (object.mdbType != MDB_TABLE) continue;
        // A damaged catalog row; Jet names every table, and a nameless one
        // could be neither reported nor opened.
        if (object.name.empty())
            throw JetError::make(JetErrorCode::CannotOpenDatabase,
                                 "the catalog lists a table without a name", "DBEngine");
        // Tables with catalog names are neither described nor counted in the total.
        if (isCatalogName(object.name)) continue;
        tables.push_back(source.describe(object.name));
        // The total comes from each table's own row count and is passed to progress.total once,
        // before any row is read.
        total += tables.back().expectedRows;
    }
    if (progress.total) progress.total(total);

    std::string notCarried;
    std::map<std::string, std::vector<SourceRelationship>> references; // by child table
    // This runs after every table is described, so whyNotEnforceable can check parents against the
    // tables actually copied.
    for (auto& r : source.relationships()) {
        if (std::string why = whyNotEnforceable(r, tables); !why.empty())
            notCarried += "relationship " + r.name + ": " + why + "\n";
        else
            references[r.child].push_back(std::move(r));
    }

    for (const SourceTable& table : tables) {
        for (const auto& c : table.columns)
            if (!c.unreadable.empty())
                unread += "[" + table.name + "].[" + c.name + "]: " + c.unreadable + "\n";
        // For a table with no enforced relationships, operator[] inserts and passes an empty list.
        writer.beginTable(table, references[table.name]);
        long long done = 0;
        try {
            // done counts only the rows that reached the writer.
            pipeRows(source, table, [&](const std::vector<Cell>& cells) {
                writer.addRow(cells);
                if (++done % kProgressEvery == 0 && progress.rows) progress.rows(table.name, done);
            });
        } catch (const JetError& e) {
            // A table libmdb reads short costs that table only: the copy
            // keeps it empty and names it, and the engine refuses to use it.
            if (e.code() != JetErrorCode::CannotOpenDatabase) throw;
            // Rows inserted before the failure are deleted, but the table's definition stays. Any
            // other error code aborts the whole conversion.
            writer.discardRows(table);
            unreadTables += table.name + "\t" + oneLine(e.description()) + "\n";
        }
        // The final call reports the remainder, or the rows read before a failure.
        if (progress.rows) progress.rows(table.name, done);
        // This runs after a discard too, so the table still gets its indexes.
        writer.endTable();
    }

    // The catalog is checked here, not the copied tables, because MSysQueries is skipped as a
    // catalog name.
    bool hasQueryTable = std::any_of(catalog.begin(), catalog.end(), [](const SourceObject& o) {
        return o.mdbType == MDB_TABLE && sameName(o.name, "MSysQueries");
    });
    std::map<unsigned long, std::vector<jetfile::QueryRow>> rows;
    if (hasQueryTable) {
        try {
            rows = readQueryRows(source);
        } catch (const JetError& e) {
            // Without its query table the file's tables are still worth having.
            if (e.code() != JetErrorCode::CannotOpenDatabase) throw;
            unreadQueries = oneLine(e.description());
            // An unreadable query table means no queries are written at all, and only the reason
            // is kept.
            hasQueryTable = false;
        }
    }
    if (hasQueryTable) {
        for (const auto& object : catalog) {
            if (object.mdbType != MDB_QUERY) continue;
            // A query with no MSysQueries rows is still written, as unsupported SQL carrying the
            // reason text.
            auto it = rows.find(object.id);
            writer.addQuery(object.name, it == rows.end() ? jetfile::unsupportedQuerySql(
                                                                "empty query definition")
                                                          : jetfile::rebuildQuerySql(it->second));
        }
    }
    for (const auto& object : catalog)
        if (const char* container = containerOf(object.mdbType))
            writer.addDocument(object.name, container);

    std::error_code ec;
    auto absolute = std::filesystem::absolute(input, ec);
    // If the absolute path cannot be formed, the path is kept as given.
    writer.setProperty("SourcePath", ec ? input : absolute.string());
    writer.setProperty("SourceFormat", source.format());
    writer.setProperty("SourceSize", std::to_string(std::filesystem::file_size(input, ec)));
    writer.setProperty("SourceModified", modifiedText(input));
    if (!unread.empty()) writer.setProperty("UnreadColumns", unread);
    if (!linked.empty()) writer.setProperty("LinkedTables", linked);
    if (!unreadTables.empty()) writer.setProperty("UnreadTables", unreadTables);
    if (!unreadQueries.empty()) writer.setProperty("UnreadQueries", unreadQueries);
    // The writer's own losses (defaults, rules, indexes, duplicate queries) follow the
    // relationship lines.
    notCarried += writer.notCarried();
    if (!notCarried.empty()) writer.setProperty("SchemaNotCarried", notCarried);
    // Nothing is committed until here, so any throw earlier leaves the transaction unfinished.
    writer.commit();
}

} // namespace tabulon::jetread
