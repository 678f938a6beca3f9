// What tabulon-sql's arguments ask for.
#include "tools/tabulon-sql/CommandLine.h"

#include <gtest/gtest.h>

namespace tabulon::test {

using namespace tools;

// The arguments mix the database path, a statement text, "-f", "--file=", a "-" for standard input
// and a format option placed among the sources. The first positional becomes the database, and
// every later positional or source option becomes a source in argument order.
TEST(CommandLineTest, SourcesKeepTheirOrderAndOptionsGoAnywhere) {
    const auto parsed = parseCommandLine(
        {"db.mdb", "SELECT 1", "-f", "a.sql", "--format", "json", "-", "--file=b.sql"});
    const auto* cl = std::get_if<CommandLine>(&parsed);
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->action, Action::Run);
    EXPECT_EQ(cl->database, "db.mdb");
    EXPECT_EQ(cl->format, AnswerFormat::Json);
    using K = StatementSource::Kind;
    // Four sources are expected: "SELECT 1" as text, a.sql as a file, "-" as standard input, and
    // b.sql from the --file= form. The --format option and its value in between add no source.
    ASSERT_EQ(cl->sources.size(), 4u);
    EXPECT_EQ(cl->sources[0].kind, K::Text);
    EXPECT_EQ(cl->sources[1].kind, K::File);
    EXPECT_EQ(cl->sources[1].text, "a.sql");
    EXPECT_EQ(cl->sources[2].kind, K::StandardInput);
    EXPECT_EQ(cl->sources[3].text, "b.sql");

    const auto translate = std::get<CommandLine>(parseCommandLine({"--translate", "db", "X"}));
    EXPECT_EQ(translate.action, Action::Translate);
    const auto convert = std::get<CommandLine>(parseCommandLine({"--convert", "a.mdb", "b.db"}));
    EXPECT_EQ(convert.paths, (std::vector<std::string>{"a.mdb", "b.db"}));
    // --help after a database path still gives Action::Help, so asking for help wins over a run.
    EXPECT_EQ(std::get<CommandLine>(parseCommandLine({"db", "--help"})).action, Action::Help);
    EXPECT_TRUE(std::get<CommandLine>(parseCommandLine({"db"})).sources.empty());
    // After "--", "-x" is taken as statement text and not as an option.
    EXPECT_EQ(std::get<CommandLine>(parseCommandLine({"db", "--", "-x"})).sources[0].text, "-x");
}

TEST(CommandLineTest, WrongCommandLinesSayWhatIsWrong) {
    // Each case must come back as a UsageError with a non-empty message. The cases include no
    // arguments, an unknown format, an option with no value at the end, an unknown option, a lone
    // "-" with no database, --create with no path, --convert with one path, a source after
    // --create, and two actions together.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--format", "xml", "db"},
        {"db", "--format"},
        {"db", "-f"},
        {"--bogus", "db"},
        {"-"},
        {"--create"},
        {"--convert", "a.mdb"},
        {"--create", "x.db", "-"},
        {"--create", "x.db", "--convert", "a", "b"},
    };
    for (const auto& args : cases) {
        const auto parsed = parseCommandLine(args);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_TRUE(error) << ::testing::PrintToString(args);
        EXPECT_FALSE(error->message.empty());
    }
}

} // namespace tabulon::test
