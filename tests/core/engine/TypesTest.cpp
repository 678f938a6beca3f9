/*
 * Checks the engine's column types from end to end. Each DAO type code Tabulon shows is created,
 * written, read back through both a table and a statement, and reported by Field.Type, and its
 * Null handling is checked. Values are then checked against their column before writing, and text
 * that means a value of the column's type is accepted. Finally, computed columns and columns read
 * through a SELECT get a usable type.
 */
#include "EngineFixture.h"

#include "core/base/JetDate.h"
#include "core/data/engine/Database.h"

namespace tabulon::engine::test {

namespace {

// One column type under test: its DAO code, the type text for CREATE TABLE, the value written and
// the value expected on reading.
struct TypeCase {
    int code;
    const char* jetType; // as written in CREATE TABLE
    Value written;
    Value expected; // what the field reads back
};

// Builds a Date Value from civil parts through toDateValue; time parts default to midnight.
Value dateOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Value::date(toDateValue(CivilDateTime{y, mo, d, h, mi, s}));
}

} // namespace

// create -> write -> read -> Field.Type, for every DAO code Tabulon shows.
TEST_F(EngineTest, EveryTypeCodeRoundTrips) {
    // Includes 0 and 0xff so the binary types must keep the extreme byte values.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xfe, 0xff};
    // Some cases change kind on the way. Long 200 reads as Byte; 1234.56789 into CURRENCY reads as
    // scaled 12345679, that is 1234.5679 at four decimals; text "12.5" in DECIMAL reads as a
    // double.
    const TypeCase cases[] = {
        {1, "YESNO", Value::boolean(true), Value::boolean(true)},
        {2, "BYTE", Value::longInt(200), Value::byte(200)},
        {3, "SHORT", Value::longInt(-1234), Value::integer(-1234)},
        {4, "LONG", Value::longInt(2000000000), Value::longInt(2000000000)},
        {5, "CURRENCY", Value::dbl(1234.56789), Value::currency(Currency{12345679})},
        {6, "SINGLE", Value::dbl(1.5), Value::single(1.5f)},
        {7, "DOUBLE", Value::dbl(3.141592653589793), Value::dbl(3.141592653589793)},
        {8, "DATETIME", dateOf(1899, 12, 29, 6), dateOf(1899, 12, 29, 6)},
        {9, "BINARY(8)", Value::bytes(bytes), Value::bytes(bytes)},
        {10, "TEXT(20)", Value::text("Émile O'Brien"), Value::text("Émile O'Brien")},
        {11, "LONGBINARY", Value::bytes(bytes), Value::bytes(bytes)},
        {12, "MEMO", Value::text("0123"), Value::text("0123")},
        {15, "GUID", Value::text("{12345678-1234-1234-1234-123456789ABC}"),
         Value::text("{12345678-1234-1234-1234-123456789ABC}")},
        {17, "VARBINARY(16)", Value::bytes(bytes), Value::bytes(bytes)},
        {20, "DECIMAL(12,4)", Value::text("12.5"), Value::dbl(12.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jetType);
        // One table per code, for example T20, so the cases never share columns.
        const std::string table = "T" + std::to_string(c.code);
        db->Execute("CREATE TABLE " + table + " (ID COUNTER PRIMARY KEY, V " + c.jetType + ")");
        auto rs = db->OpenRecordset(table);
        // The type is checked on the empty table too, before any row exists.
        EXPECT_EQ(static_cast<int>(rs->GetFields()("V").Type()), c.code);
        rs->AddNew();
        rs->SetCollect("V", c.written);
        rs->Update();
        // Read back through a fresh recordset and through a statement.
        for (const std::string& source : {table, "SELECT V FROM " + table}) {
            auto back = db->OpenRecordset(source);
            ASSERT_FALSE(back->EOF_());
            EXPECT_EQ(static_cast<int>(back->GetFields()("V").Type()), c.code) << source;
            EXPECT_TRUE(back->GetFields()("V").GetValue() == c.expected)
                << source << ": " << back->GetFields()("V").GetValue().toText();
        }
        // Null stays Null in every type but Yes/No, which Jet never lets be
        // Null: it stores No.
        db->Execute("INSERT INTO " + table + " (V) VALUES (Null)");
        // The first row written got ID 1, so the Null insert is ID 2.
        auto nulls = db->OpenRecordset("SELECT V FROM " + table + " WHERE ID = 2");
        ASSERT_FALSE(nulls->EOF_());
        if (c.code == 1)
            EXPECT_TRUE(nulls->GetFields()[0].GetValue() == Value::boolean(false));
        else
            EXPECT_TRUE(nulls->GetFields()[0].GetValue().isNull());
    }
}

TEST_F(EngineTest, ValuesAreCheckedAgainstTheColumnBeforeWriting) {
    db->Execute("CREATE TABLE T (ID COUNTER PRIMARY KEY, Small BYTE, Code TEXT(3), "
                "Born DATETIME, Flag YESNO, Amount CURRENCY, Blob BINARY(2))");
    auto rs = db->OpenRecordset("T");
    rs->AddNew();
    auto& fields = rs->GetFields();
    const std::pair<const char*, Value> bad[] = {
        {"Small", Value::longInt(256)},      {"Small", Value::text("abc")},
        {"Born", Value::text("not a date")}, {"Flag", Value::text("maybe")},
        {"Amount", Value::text("12,x")},     {"Code", Value::bytes({1, 2})},
    };
    for (const auto& [field, value] : bad)
        EXPECT_EQ(errorNumberOf([&] { fields(field).SetValue(value); }), 3464) << field;
    // Too long for the column: "four" in TEXT(3) and three bytes in BINARY(2); writing the COUNTER
    // column gives a different number.
    EXPECT_EQ(errorNumberOf([&] { fields("Code").SetValue(Value::text("four")); }), 3163);
    EXPECT_EQ(errorNumberOf([&] { fields("Blob").SetValue(Value::bytes({1, 2, 3})); }), 3163);
    EXPECT_EQ(errorNumberOf([&] { fields("ID").SetValue(Value::longInt(5)); }), 3164);

    // Text that means a value of the column's type is accepted, as Jet does.
    fields("Small").SetValue(Value::text(" 12 "));
    // Five bytes in UTF-8 but three characters, so it fits TEXT(3): the length is counted in
    // characters.
    fields("Code").SetValue(Value::text("Éé'"));
    fields("Born").SetValue(Value::text("1/2/1990"));
    fields("Flag").SetValue(Value::text("Yes"));
    // 10.00005 rounds to four decimals as 10.0001, stored as scaled 100001.
    fields("Amount").SetValue(Value::text("10.00005"));
    rs->Update();
    auto back = db->OpenRecordset("T");
    auto& f = back->GetFields();
    EXPECT_TRUE(f("Small").GetValue() == Value::byte(12));
    EXPECT_EQ(f("Code").GetValue().asText(), "Éé'");
    EXPECT_EQ(toIsoText(f("Born").GetValue().asDate()), "1990-01-02 00:00:00");
    EXPECT_TRUE(f("Flag").GetValue() == Value::boolean(true));
    EXPECT_EQ(f("Amount").GetValue().asCurrency().scaled, 100001);
    EXPECT_EQ(f("ID").GetValue().asInteger(), 1);
}

TEST_F(EngineTest, ForeignDeclaredTypesAndUndeclaredColumnsGetSensibleTypes) {
    db->Execute("CREATE TABLE T (ID COUNTER PRIMARY KEY, Name TEXT(10), Born DATETIME)");
    db->Execute("INSERT INTO T (Name, Born) VALUES ('x', #2/3/2001 10:20:30#)");
    // Shout is computed, Born comes through the statement from a declared column, and Two has no
    // column at all.
    auto rs = db->OpenRecordset("SELECT Name & '!' AS Shout, Born, 1 + 1 AS Two FROM T");
    auto& f = rs->GetFields();
    // A text expression may be typed either Text or Memo; both are accepted.
    EXPECT_TRUE(f("Shout").Type() == DaoType::Text || f("Shout").Type() == DaoType::Memo);
    EXPECT_EQ(f("Born").Type(), DaoType::Date);
    EXPECT_EQ(toIsoText(f("Born").GetValue().asDate()), "2001-02-03 10:20:30");
    EXPECT_EQ(f("Shout").GetValue().asText(), "x!");
    EXPECT_EQ(f("Two").GetValue().asInteger(), 2);
}

} // namespace tabulon::engine::test
