// Jet keeps a stored query not as text but as rows of MSysQueries: one row per
// table, column, join, criterion and sort key, told apart by their Attribute.
// This rebuilds the Jet SQL those rows stand for. What cannot be rebuilt
// faithfully (a pass-through query, a table in another database, joins that
// do not nest) becomes a statement starting with the word UNSUPPORTED and
// naming the construct, so that running it fails with a syntax error instead
// of answering something else.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tabulon::jetfile {

// One MSysQueries row of a query, in the table's order.
struct QueryRow {
    int attribute = 0;
    std::optional<int> flag;
    std::string name1;
    std::string name2;
    std::string expression;
};

std::string rebuildQuerySql(const std::vector<QueryRow>& rows);

// The stand-in statement for a query that cannot be rebuilt.
std::string unsupportedQuerySql(const std::string& construct);

} // namespace tabulon::jetfile
