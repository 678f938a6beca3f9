/*
 * Table-driven checks of LastPositionOf, FileNameOf, FolderOf and VarTypeName. Each case passes
 * one input, compares the result with the expected one and streams the input on failure, so a
 * failing case names itself. The overflow test pins the 16-bit range: 32,768 characters throw
 * std::overflow_error from all three string functions, while 32,767 two-byte characters still
 * return a position.
 */
#include "core/util/StringFunctions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tabulon {
namespace {

TEST(LastPositionOf, FindsTheLastMatchingCharacter) {
    struct Case {
        std::string ch, text;
        int expected;
    };
    // Positions are 1-based and 0 means no match. In C:\a\b.mdb the backslashes are characters 3
    // and 5, so the later one, 5, is expected.
    const Case cases[] = {
        {"\\", "C:\\a\\b.mdb", 5}, // occurs twice: the later one
        {"a", "", 0},
        {"x", "abc", 0},
        {"A", "abc", 0},   // exact: letter case counts
        {"ab", "abab", 0}, // more than one character never matches
        {"", "abc", 0},
        {"\xC3\xA9", "caf\xC3\xA9 d\xC3\xA9j\xC3\xA0", 7}, // counts characters, not bytes
        {"x", std::string(32767, 'x'), 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastPositionOf(c.ch, c.text), c.expected) << c.ch << " in " << c.text;
}

// 32,767 is the largest value a signed 16-bit position holds, so one character more overflows. The
// wide case has 65,534 bytes and stays in range, so the limit is on characters, not bytes.
TEST(LastPositionOf, TextBeyond16BitPositionsOverflows) {
    const std::string longText(32768, 'x');
    EXPECT_THROW(LastPositionOf("x", longText), std::overflow_error);
    EXPECT_THROW(FileNameOf(longText), std::overflow_error);
    EXPECT_THROW(FolderOf(longText), std::overflow_error);
    // 32,767 two-byte characters are still in range.
    std::string wide;
    for (int i = 0; i < 32767; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(LastPositionOf("x", wide), 0);
}

TEST(PathSplitting, FileNameAndFolder) {
    struct Case {
        std::string path, fileName, folder;
    };
    const Case cases[] = {
        {"C:\\data\\people.mdb", "people.mdb", "C:\\data"},
        {"C:\\people.mdb", "people.mdb", "C:"}, // drive root: no trailing backslash
        {"C:\\data\\", "", "C:\\data"},         // ends in a separator
        {"people.mdb", "people.mdb", ""},       // bare name
        {"", "", ""},
        {"/home/ann/people.mdb", "people.mdb", "/home/ann"}, // this platform's separator
        {"/people.mdb", "people.mdb", ""},
        {"/home/ann\\x/y.mdb", "y.mdb", "/home/ann\\x"}, // the last separator of either kind
        {"\\\\server\\share\\a.mdb", "a.mdb", "\\\\server\\share"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

TEST(VarTypeName, NamesEveryCode) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {1, "vbNull"},        {2, "vbInteger"},  {3, "vbLong"},     {4, "vbSingle"},
        {5, "vbDouble"},      {6, "vbCurrency"}, {7, "vbDate"},     {8, "vbDate"},
        {9, "vbObject"},      {10, "vbString"},  {11, "vbBoolean"}, {12, "vbVariant"},
        {13, "vbDataObject"}, {17, "vbByte"},    {8192, "vbArray"}, {14, "unknown"},
        {15, "unknown"},      {16, "unknown"},   {20, "unknown"},   {8193, "unknown"},
        {0, "unknown"},       {-1, "unknown"},
    };
    // The cast matches the function's 16-bit parameter. The cases pin that 8192 alone is vbArray
    // while 8193 is unknown, that 7 and 8 both give vbDate, and that the gap from 14 to 16, 20, 0
    // and negative codes are all unknown.
    for (const Case& c : cases)
        EXPECT_EQ(VarTypeName(static_cast<std::int16_t>(c.code)), c.name) << c.code;
}

} // namespace
} // namespace tabulon
