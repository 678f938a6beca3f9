// Cutting scripts into statements and commands.
#include "tools/tabulon-sql/ScriptReader.h"

#include <gtest/gtest.h>

namespace tabulon::test {

using tools::ScriptItem;
using tools::ScriptReader;
using tools::splitStatements;

namespace {

// Keeps only each item's text so whole lists can be compared with EXPECT_EQ; kind and line are
// checked in the second test.
std::vector<std::string> texts(const std::vector<ScriptItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.text);
    return out;
}

} // namespace

TEST(ScriptReaderTest, SplitsOnSemicolonsOutsideQuotesNamesAndDates) {
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    // A semicolon does not split inside single or double quotes (doubled quotes included), inside
    // bracketed names or inside #...# dates. Stray semicolons yield no empty statements, each
    // statement is trimmed, line breaks inside one are kept, and an unclosed quote leaves the rest
    // as one statement.
    const Case cases[] = {
        {"SELECT 1", {"SELECT 1"}},
        {"SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"  ;; SELECT 1 ;  ", {"SELECT 1"}},
        {"SELECT 'a;b'; SELECT 2", {"SELECT 'a;b'", "SELECT 2"}},
        {"SELECT 'O''Brien;'; X", {"SELECT 'O''Brien;'", "X"}},
        {"SELECT \"x;\" & [a;b] FROM [T;1]", {"SELECT \"x;\" & [a;b] FROM [T;1]"}},
        {"SELECT #1/2/2001;# ; Y", {"SELECT #1/2/2001;#", "Y"}},
        {"SELECT 'it''s' AS [it's]; Z", {"SELECT 'it''s' AS [it's]", "Z"}},
        {"SELECT 'two\nlines;'\nFROM T;\nNEXT", {"SELECT 'two\nlines;'\nFROM T", "NEXT"}},
        {"SELECT 'open;", {"SELECT 'open;"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(splitStatements(c.script)), c.statements) << c.script;
}

TEST(ScriptReaderTest, CommandsStartALineOutsideAStatementAndLinesAreCounted) {
    ScriptReader reader;
    std::vector<ScriptItem> items;
    // ".not a command;" arrives while "SELECT *" is still open, so it continues that statement and
    // is cut at its ';'. "  .quit  " starts a line with nothing pending, so it is a command with
    // its spaces trimmed.
    for (const char* line : {".tables", "SELECT *", "  FROM T", ".not a command;", "", "  .quit  ",
                             "SELECT 1; SELECT", "2"}) {
        for (auto& item : reader.addLine(line))
            items.push_back(item);
        if (std::string_view(line) == "SELECT *") {
            EXPECT_TRUE(reader.pending());
        }
    }
    EXPECT_TRUE(reader.pending());
    auto last = reader.finish();
    ASSERT_TRUE(last);
    items.push_back(*last);
    EXPECT_FALSE(reader.finish());

    using K = ScriptItem::Kind;
    const std::vector<std::tuple<K, std::string, int>> expected = {
        {K::Command, ".tables", 1},     {K::Statement, "SELECT *\n  FROM T\n.not a command", 2},
        {K::Command, ".quit", 6},       {K::Statement, "SELECT 1", 7},
        {K::Statement, "SELECT\n2", 7},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(items[i].text, std::get<1>(expected[i])) << i;
        EXPECT_EQ(items[i].line, std::get<2>(expected[i])) << i;
    }
    // splitStatements treats ".tables" as a statement, because only ScriptReader's line input
    // recognises commands.
    EXPECT_EQ(texts(splitStatements(".tables")), std::vector<std::string>{".tables"})
        << "an argument is only SQL";
}

} // namespace tabulon::test
