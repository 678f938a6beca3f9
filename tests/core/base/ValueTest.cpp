/*
 * Checks how Value renders as text and converts between kinds, how Currency is scaled, and that
 * DaoType names survive a round trip through declared SQL types. It also checks how JetError
 * builds its number, description and source from a code and a detail.
 */
#include "core/base/Value.h"
#include "core/base/DaoType.h"
#include "core/base/JetError.h"

#include <gtest/gtest.h>

using namespace tabulon;

// Empty and Null both render as "". Large doubles use exponent form (1e20 gives "1E+20"). Currency
// holds its value times 10000, so 123400 gives "12.34" and -5 gives "-0.0005".
TEST(Value, TextFormsFollowVba) {
    struct Case {
        Value value;
        const char* text;
    } cases[] = {
        {Value(), ""},
        {Value::null(), ""},
        {Value::boolean(true), "True"},
        {Value::integer(-3), "-3"},
        {Value::dbl(0.1), "0.1"},
        {Value::dbl(1e20), "1E+20"},
        {Value::single(1.5f), "1.5"},
        {Value::currency(Currency{123400}), "12.34"},
        {Value::currency(Currency{-5}), "-0.0005"},
        {Value::text("O'Brien"), "O'Brien"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toText(), c.text);
}

TEST(Value, NullIsNotEmptyAndTrueIsMinusOne) {
    // Null and an empty Value are distinct under ==.
    EXPECT_FALSE(Value::null() == Value());
    EXPECT_EQ(Value::boolean(true).asInteger(), -1);
    // 0.1 + 0.2 is slightly above 0.3 as a double, but scaling to four places rounds it to 3000.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).scaled, 3000);
    EXPECT_THROW(Value::text("x").asDouble(), std::logic_error);
}

TEST(DaoType, DeclaredTypesRoundTrip) {
    for (DaoType t : {DaoType::Boolean, DaoType::Byte, DaoType::Integer, DaoType::Long,
                      DaoType::Currency, DaoType::Single, DaoType::Double, DaoType::Date,
                      DaoType::Binary, DaoType::Text, DaoType::LongBinary, DaoType::Memo,
                      DaoType::Guid, DaoType::VarBinary, DaoType::Decimal}) {
        // Only Text gets a size of 40, so its declared form carries a length to parse back.
        ColumnType c{t, t == DaoType::Text ? 40 : 0};
        EXPECT_EQ(columnTypeFromDeclared(declaredTypeFor(c)).type, t) << declaredTypeFor(c);
    }
    EXPECT_EQ(columnTypeFromDeclared("TEXT(40)").size, 40);
    EXPECT_TRUE(columnTypeFromDeclared("COUNTER").autoNumber);
    // A bare "INTEGER" maps to Long, not Integer, and an empty declared type falls back to Memo.
    EXPECT_EQ(columnTypeFromDeclared("INTEGER").type, DaoType::Long);
    EXPECT_EQ(columnTypeFromDeclared("varchar(12)").type, DaoType::Text);
    EXPECT_EQ(columnTypeFromDeclared("").type, DaoType::Memo);
    EXPECT_FALSE(columnTypeFromJetName("WIDGET").has_value());
}

TEST(JetError, CarriesNumberDescriptionAndSource) {
    JetError e = JetError::make(JetErrorCode::FileNotFound, "'/tmp/x.mdb'", "DBEngine");
    EXPECT_EQ(e.number(), 3024);
    EXPECT_EQ(e.description(), "File not found: '/tmp/x.mdb'");
    EXPECT_EQ(e.source(), "DBEngine");
    EXPECT_EQ(JetError::make(JetErrorCode::NoCurrentRecord, "", "Recordset").description(),
              "No current record.");
}
