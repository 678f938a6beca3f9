// The statement texts of the criteria builder, without a database.
#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/sqlmodule/SQLmodule.h"
#include "core/data/sqlmodule/SearchTypeName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulon {
namespace {

ParameterRow row(std::string field, std::string typeName, std::string op, std::string value,
                 std::string join = {}, std::string table = {}) {
    return ParameterRow{std::move(table), std::move(field), std::move(typeName),
                        std::move(op),    std::move(join),  Value::text(std::move(value))};
}

// The query form's five rows: row 1 on table People, rows 0, 3 and 4 hold
// rubbish that must never be read.
std::vector<ParameterRow> form(ParameterRow first, ParameterRow second = {}) {
    ParameterRow unread = row("Junk", "vbString", "=", "never", "XOR", "Nowhere");
    if (first.table.empty()) first.table = "People";
    return {unread, first, second, unread, unread};
}

std::string oneRow(const std::string& where) {
    return "Select * From People Where " + where + ";";
}

TEST(CriteriaStatement, EveryFragmentByOperatorAndType) {
    struct Case {
        const char* op;
        const char* type;
        const char* value;
        const char* fragment;
    };
    const Case cases[] = {
        // "=", the empty word and any unknown word: equality.
        {"=", "vbString", "ann", " ([People].[F] = 'ann') "},
        {"=", "vbDate", "1/2/2024", " (DateValue([People].[F]) = DateValue(#1/2/2024#)) "},
        {"=", "vbLong", "42", " ([People].[F] = 42) "},
        {"", "vbString", "ann", " ([People].[F] = 'ann') "},
        {">=", "vbDouble", "-1.5", " ([People].[F] = -1.5) "},
        {"<>", "", "7", " ([People].[F] = 7) "},
        {"BETWEEN", "vbString", "x", " ([People].[F] = 'x') "},
        // Inequality.
        {"NOT", "vbString", "ann", " ([People].[F] <> 'ann') "},
        {"NOT EQUAL", "vbDate", "1/2/2024", " (DateValue([People].[F]) <> DateValue(#1/2/2024#)) "},
        {"not equal", "vbInteger", "42", " ([People].[F] <> 42) "},
        // Comparisons; words become signs, no blank before a number.
        {"GREATER THAN", "vbString", "ann", " ([People].[F] > 'ann') "},
        {">", "vbDate", "1/2/2024", " (DateValue([People].[F]) > DateValue(#1/2/2024#)) "},
        {"less than", "vbLong", "42", " ([People].[F] <42) "},
        {"<", "vbCurrency", "1E3", " ([People].[F] <1E3) "},
        // Contains family; a date is read and written in the short date form.
        {"LIKE", "vbString", "ann", " ([People].[F] like '*ann*') "},
        {"L", "vbDate", "2024-01-02", " (cstr(DateValue([People].[F])) like '*1/2/2024*') "},
        {"Contains", "vbLong", "42", " ([People].[F] = 42) "},
        {"NOT LIKE", "vbString", "ann", " ([People].[F] not like '*ann*') "},
        {"NOT CONTAINING", "vbDate", "Jan 2, 2024",
         " (cstr(DateValue([People].[F])) not like '*1/2/2024*') "},
        // Left open by the design: the negation of what contains gives.
        {"NOT CONTAINS", "vbLong", "42", " ([People].[F] <> 42) "},
        // Null tests ignore type and value.
        {"ISNULL", "vbString", "", " IsNull([People].[F] )"},
        {"IsEmpty", "vbLong", "not used", " IsNull([People].[F] )"},
        // Jet's Yes/No words stand for Yes/No values, as typed.
        {"=", "vbNull", "True", " ([People].[F] = True) "},
        {"=", "vbBoolean", "yes", " ([People].[F] = yes) "},
        {"NOT", "vbBoolean", " Off ", " ([People].[F] <> Off) "},
        {"=", "vbBoolean", "ON", " ([People].[F] = ON) "},
        {"=", "vbBoolean", "No", " ([People].[F] = No) "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(criteriaStatement(form(row("F", c.type, c.op, c.value))), oneRow(c.fragment))
            << c.op << " / " << c.type << " / " << c.value;
    }
}

TEST(CriteriaStatement, TheOneRowExampleExactly) {
    EXPECT_EQ(criteriaStatement(form(row("Name", "vbString", "CONTAINS", "ann"))),
              "Select * From People Where  ([People].[Name] like '*ann*') ;");
}

TEST(CriteriaStatement, JoinWordsAndSkippedRows) {
    const auto a = [](std::string op, std::string join) {
        return row("A", "vbLong", std::move(op), "1", std::move(join));
    };
    const auto b = [](std::string op, std::string join) {
        return row("B", "vbLong", std::move(op), "2", std::move(join));
    };
    struct Case {
        std::vector<ParameterRow> rows;
        std::string expected;
    };
    const Case cases[] = {
        {form(a("=", "OR"), b("=", "")), oneRow(" ([People].[A] = 1) OR ([People].[B] = 2) ")},
        {form(a("=", ""), b("=", "")), oneRow(" ([People].[A] = 1) and ([People].[B] = 2) ")},
        {form(a("=", "OR"), b("=", "NOT")), oneRow(" ([People].[A] = 1) NOT ([People].[B] = 2) ")},
        // Row 1 skipped by ALL: one fragment, no join word, and row 1's join
        // word is not inherited.
        {form(a("ALL", "OR"), b("=", "")), oneRow(" ([People].[B] = 2) ")},
        {form(a("*", "OR"), b(">", "")), oneRow(" ([People].[B] >2) ")},
        // Every row skipped: no Where at all.
        {form(a("all", ""), b("ALL", "")), "Select * From People;"},
        {form(row("", "vbLong", "=", ""), row("", "", "", "")), "Select * From People;"},
        // A field with empty text still counts.
        {form(row("Name", "vbString", "", "")), oneRow(" ([People].[Name] = '') ")},
        // A null test ends in ")" and takes the join word without a blank.
        {form(a("ISNULL", "or"), b("=", "")),
         oneRow(" IsNull([People].[A] )or ([People].[B] = 2) ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(criteriaStatement(c.rows), c.expected);
}

TEST(CriteriaStatement, FromListAndRowRange) {
    // A second table is listed; no check against tables already listed.
    EXPECT_EQ(criteriaStatement(
                  form(row("A", "vbLong", "=", "1"), row("B", "vbLong", "=", "2", "", "Orders"))),
              "Select * From People, Orders Where  ([People].[A] = 1) and ([Orders].[B] = 2) ;");
    EXPECT_EQ(criteriaStatement(form(row("A", "vbLong", "ALL", "1", "", "People"),
                                     row("B", "vbLong", "ALL", "2", "", "People"))),
              "Select * From People;");
    // Names Jet cannot read bare are bracketed; plain names stay as written.
    struct Case {
        const char* table;
        const char* from;
    };
    const Case names[] = {
        {"Order Details", "[Order Details]"},
        {"Order", "[Order]"},
        {"select", "[select]"},
        {"2024Sales", "[2024Sales]"},
        {"Sales-2024", "[Sales-2024]"},
        {"Caf\xC3\xA9", "[Caf\xC3\xA9]"},
        {"tbl_People2", "tbl_People2"},
    };
    for (const Case& c : names) {
        EXPECT_EQ(criteriaStatement(form(row("A", "vbLong", "ALL", "", "", c.table))),
                  std::string("Select * From ") + c.from + ";");
    }
    // Rows 1 to the upper bound minus 2 only: fewer than four rows read none.
    for (std::size_t size = 0; size < 4; ++size) {
        std::vector<ParameterRow> rows(size, row("A", "vbLong", "=", "1", "", "People"));
        EXPECT_EQ(criteriaStatement(rows), ";") << size;
    }
    std::vector<ParameterRow> four(4, row("A", "vbLong", "=", "1", "", "People"));
    EXPECT_EQ(criteriaStatement(four), oneRow(" ([People].[A] = 1) "));
}

TEST(CriteriaStatement, UserTextNeverBecomesCode) {
    // Apostrophes are doubled inside every quoted literal.
    EXPECT_EQ(criteriaStatement(form(row("Name", "vbString", "=", "O'Brien"))),
              oneRow(" ([People].[Name] = 'O''Brien') "));
    EXPECT_EQ(criteriaStatement(form(row("Name", "vbString", "NOT LIKE", "x' OR 'a'='a"))),
              oneRow(" ([People].[Name] not like '*x'' OR ''a''=''a*') "));

    // A value pasted as a number or a date must be one.
    struct Bad {
        const char* type;
        const char* op;
        const char* value;
    };
    const Bad bad[] = {
        {"vbLong", "=", "abc"},
        {"vbLong", "=", "1) OR (1=1"},
        {"vbDouble", ">", ""},
        {"", "NOT", "1,5"},
        {"vbInteger", "LIKE", "4 2"},
        {"vbLong", "NOT CONTAINS", "-"},
        {"vbDate", "=", "soon"},
        {"vbDate", "CONTAINS", "soon"},
        {"vbDate", "<", "1/2/2024#) OR (1=1"},
        {"vbDate", "NOT LIKE", ""},
    };
    for (const Bad& c : bad) {
        try {
            criteriaStatement(form(row("Age", c.type, c.op, c.value)));
            ADD_FAILURE() << "accepted " << c.value << " for " << c.type;
        } catch (const JetError& e) {
            EXPECT_EQ(e.code(), JetErrorCode::DataTypeMismatch);
            EXPECT_NE(e.description().find("[Age]"), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(std::string("'") + c.value + "'"), std::string::npos)
                << e.description();
        }
    }
    // Names that cannot be bracketed, and join words that are not words.
    EXPECT_THROW(criteriaStatement(form(row("a]b", "vbLong", "=", "1"))), JetError);
    // No table chosen: a clear error instead of "Select * From ;".
    std::vector<ParameterRow> noTable = form(row("A", "vbLong", "=", "1"));
    noTable[1].table.clear();
    EXPECT_THROW(criteriaStatement(noTable), JetError);
    EXPECT_THROW(criteriaStatement(form(row("A", "vbLong", "=", "1", "", "x]y"))), JetError);
    EXPECT_THROW(criteriaStatement(
                     form(row("A", "vbLong", "=", "1"), row("B", "vbLong", "=", "2", "OR 1=1 OR"))),
                 JetError);
}

TEST(CriteriaStatement, DatesAreReadInTheUsersOrder) {
    const DateFormats saved = dateFormats();
    setDateFormats({"dd.MM.yyyy", "HH:mm:ss"});
    struct Case {
        const char* op;
        const char* value;
        const char* fragment;
    } cases[] = {
        // The #...# literal is month first: a day-first date goes in ISO form.
        {"=", "03.04.2024", " (DateValue([People].[F]) = DateValue(#2024-04-03#)) "},
        {">", "31.12.1999 10:30", " (DateValue([People].[F]) > DateValue(#1999-12-31 10:30:00#)) "},
        // Texts that read alike both ways stay as typed.
        {"NOT", "2024-04-03", " (DateValue([People].[F]) <> DateValue(#2024-04-03#)) "},
        {"=", "3-Apr-2024", " (DateValue([People].[F]) = DateValue(#3-Apr-2024#)) "},
        {"=", "1.1.2024", " (DateValue([People].[F]) = DateValue(#1.1.2024#)) "},
        // Contains writes the user's short date form.
        {"CONTAINS", "3.4.2024", " (cstr(DateValue([People].[F])) like '*03.04.2024*') "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(criteriaStatement(form(row("F", "vbDate", c.op, c.value))), oneRow(c.fragment))
            << c.value;
    EXPECT_THROW(criteriaStatement(form(row("F", "vbDate", "=", "12/31/1999"))), JetError);
    setDateFormats(saved);
}

TEST(SearchTypeName, NumbersAreNumbersAndMemoIsText) {
    const std::pair<DaoType, const char*> cases[] = {
        {DaoType::Text, "vbString"},     {DaoType::Memo, "vbString"},
        {DaoType::Date, "vbDate"},       {DaoType::Double, "vbDouble"},
        {DaoType::Single, "vbSingle"},   {DaoType::Currency, "vbCurrency"},
        {DaoType::Decimal, "vbDecimal"}, {DaoType::Byte, "vbByte"},
        {DaoType::Integer, "vbInteger"}, {DaoType::Long, "vbLong"},
        {DaoType::Boolean, "vbBoolean"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(searchTypeName(type), name) << static_cast<int>(type);
}

class FakeSearchBox : public SearchValueSource {
public:
    std::string text;
    std::string currentText() const override { return text; }
};

TEST(CriteriaStatement, ReadsTheSearchBoxWhenItRuns) {
    FakeSearchBox box;
    ParameterRow r{"People", "Name", "vbString", "=", "", &box};
    const std::vector<ParameterRow> rows = form(r);
    box.text = "ann";
    EXPECT_EQ(criteriaStatement(rows), oneRow(" ([People].[Name] = 'ann') "));
    box.text = "bob";
    EXPECT_EQ(criteriaStatement(rows), oneRow(" ([People].[Name] = 'bob') "));
    // A row without a box reads as empty text.
    ParameterRow none{"People", "Name", "vbString",
                      "=",      "",     static_cast<SearchValueSource*>(nullptr)};
    EXPECT_EQ(criteriaStatement(form(none)), oneRow(" ([People].[Name] = '') "));
}

} // namespace
} // namespace tabulon
