// JSON string literals stay valid whatever bytes a text holds.
#include "tools/tabulon-sql/JsonWriter.h"

#include <gtest/gtest.h>

namespace tabulon::test {

TEST(JsonWriterTest, EscapesControlsAndReplacesBytesThatAreNotUtf8) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\n\r\t\x01\x1f", "\"\\n\\r\\t\\u0001\\u001f\""},
        {"Zoë 日本 😀", "\"Zoë 日本 😀\""},
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                 // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // a surrogate
        {"cut \xE6\x97", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        std::string out;
        tools::appendJsonString(out, c.text);
        EXPECT_EQ(out, c.json) << c.text;
    }
}

} // namespace tabulon::test
