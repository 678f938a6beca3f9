// A small fixed schema for the translator's tests, the fuzz target and the
// benchmark: a few tables with the column names the program's own
// statements use, and stored queries (one reading another, two in a cycle).
#pragma once

#include "core/base/CaseFold.h"
#include "core/data/jetsql/Translator.h"

#include <vector>

namespace tabulon::jetsql::testing {

// Answers the translator's schema lookups from two in-memory lists filled once in the constructor.
class FakeSchema : public SchemaProvider {
public:
    FakeSchema() {
        // Builds one column description; size stays 0 for types given without one, and counter
        // marks an AutoNumber column such as People.ID.
        auto col = [](const char* name, DaoType t, int size = 0, bool counter = false) {
            ColumnType ct;
            ct.type = t;
            ct.size = size;
            ct.autoNumber = counter;
            return SchemaColumn{name, ct};
        };
        // Order Details has a blank in its name, so a statement reaches it only when the name is
        // bracketed.
        m_tables = {
            {"People",
             {col("ID", DaoType::Long, 0, true), col("Name", DaoType::Text, 50),
              col("Age", DaoType::Long), col("Born", DaoType::Date)}},
            {"Orders",
             {col("ID", DaoType::Long), col("PersonID", DaoType::Long),
              col("Name", DaoType::Text, 50), col("Amount", DaoType::Currency),
              col("Date", DaoType::Date)}},
            {"Order Details", {col("OrderID", DaoType::Long), col("Qty", DaoType::Integer)}},
            {"CTL", {col("id", DaoType::Long), col("Value", DaoType::Memo)}},
            {"Lists",
             {col("ID", DaoType::Long), col("lType", DaoType::Text, 50),
              col("item", DaoType::Text, 255)}},
            {"Operators", {col("ID", DaoType::Long), col("type", DaoType::Text, 20)}},
            {"Snapshot", {col("Key", DaoType::Text, 10)}, false},
        };
        // Adults feeds AdultOrders, and AskAge declares a parameter. Loop1 and Loop2 read each
        // other to form a cycle, and Purge is an action query that a select cannot read from.
        m_queries = {
            {"Adults", "SELECT ID, Name FROM People WHERE Age >= 18"},
            {"AdultOrders", "SELECT a.Name, o.Amount FROM Adults AS a INNER JOIN Orders AS o "
                            "ON a.ID = o.PersonID"},
            {"AskAge", "PARAMETERS [Min age] Long; SELECT Name FROM People WHERE Age > [Min age]"},
            {"Loop1", "SELECT * FROM Loop2"},
            {"Loop2", "SELECT * FROM Loop1"},
            {"Purge", "DELETE FROM People"},
        };
    }

    // A linear search that ignores case and returns a copy of the first matching table, or nullopt
    // when none matches.
    std::optional<SchemaTable> findTable(std::string_view name) const override {
        for (const auto& t : m_tables)
            if (equalsNoCase(t.name, name)) return t;
        return std::nullopt;
    }
    // The same search over stored queries; tables and queries are looked up separately.
    std::optional<SchemaQuery> findQuery(std::string_view name) const override {
        for (const auto& q : m_queries)
            if (equalsNoCase(q.name, name)) return q;
        return std::nullopt;
    }

private:
    std::vector<SchemaTable> m_tables;
    std::vector<SchemaQuery> m_queries;
};

} // namespace tabulon::jetsql::testing
