// tabulon-sql run as a user runs it: the built binary, its output and exit code.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace tabulon::test {

namespace {

// exitCode stays -1 when popen fails or the process ends without a normal exit.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Wraps the text in single quotes and writes each quote inside it as '\'', so the shell passes it
// as one unchanged argument. For example, O'B becomes 'O'\''B'.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

class TabulonSqlTest : public ::testing::Test {
protected:
    // input: a file for standard input (else the test's own, not a terminal
    // under ctest); stdoutTo: a path for standard output instead of the pipe.
    ToolRun run(const std::vector<std::string>& args, const std::string& input = {},
                const std::string& stdoutTo = {}) {
        std::string command = shellQuote(std::string(TABULON_BINARY_DIR) + "/tabulon-sql");
        for (const auto& a : args)
            command += " " + shellQuote(a);
        // popen reads only standard output, so standard error goes to a file and is read back
        // after the process ends; each run overwrites it.
        const std::string errFile = dir.file("stderr.txt");
        command += " 2>" + shellQuote(errFile);
        // /dev/null as input keeps the tool from waiting on a terminal or on the test runner's own
        // input.
        command += " <" + shellQuote(input.empty() ? "/dev/null" : input);
        // With stdoutTo set, the pipe reads nothing and result.out stays empty; the /dev/full test
        // uses this.
        if (!stdoutTo.empty()) command += " >" + shellQuote(stdoutTo);
        ToolRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        // A process killed by a signal is recorded as -1, which no test expects.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        result.err = text.str();
        return result;
    }

    // Creates the sample only when the file is missing and reports a failed creation without
    // stopping, so one test can call sample() several times.
    std::string sample() {
        const std::string path = dir.file("sample.db");
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(run({"--create-sample", path}).exitCode, 0);
        }
        return path;
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        // Binary mode writes the text byte for byte, with no line-end translation.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempDir dir;
};

} // namespace

TEST_F(TabulonSqlTest, SelectPrintsCsvWithJetValuesInPlainForms) {
    const std::string db = dir.file("t.db");
    ASSERT_EQ(run({"--create", db}).exitCode, 0);
    ASSERT_EQ(run({db, "CREATE TABLE T (ID COUNTER PRIMARY KEY, Name TEXT(30), Born DATETIME, "
                       "Paid CURRENCY, Ok YESNO, Score DOUBLE, Data LONGBINARY)"})
                  .exitCode,
              0);
    // The doubled quote stores O'Brien, "Pat". The date literal is read month first, as the
    // expected 2001-02-03 shows.
    ToolRun insert = run({db, "INSERT INTO T (Name, Born, Paid, Ok, Score) VALUES ('O''Brien, "
                              "\"Pat\"', #2/3/2001 4:05:06 PM#, 12.5, True, 0.1)"});
    EXPECT_EQ(insert.out, "1 records affected\n");
    run({db, "INSERT INTO T (Name) VALUES ('Émile')"});
    ToolRun select = run({db, "SELECT Name, Born, Paid, Ok, Score, Data FROM T ORDER BY ID"});
    EXPECT_EQ(select.exitCode, 0) << select.err;
    // CSV ends rows with CRLF and quotes a field that holds a comma or quote, doubling the inner
    // quotes. Dates are written as ISO with 24-hour time, and Null is an empty field.
    EXPECT_EQ(select.out, "Name,Born,Paid,Ok,Score,Data\r\n"
                          "\"O'Brien, \"\"Pat\"\"\",2001-02-03 16:05:06,12.5,True,0.1,\r\n"
                          "Émile,,,False,,\r\n"); // a Yes/No left out is No, never Null
}

TEST_F(TabulonSqlTest, SampleDatabaseAnswersTheGeneratedStatement) {
    const std::string db = sample();
    // A statement with bracketed qualified names, a like pattern using '*' and a trailing ';'.
    ToolRun r = run({db, "Select * From People Where  ([People].[Name] like '*ann*') ;"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("ID,Name,Born,", 0), 0u);
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 5);
    EXPECT_EQ(run({db, "Select * From [Order Details];"}).exitCode, 0);
    ToolRun count = run({db, "SELECT Count(*) AS N FROM People"});
    // The sample holds exactly 300 People.
    EXPECT_EQ(count.out, "N\r\n300\r\n");
    // A bare name is run as the stored query "Order Totals". MSysACEs is refused with error 3112
    // and exit 1.
    EXPECT_EQ(run({db, "Order Totals"}).exitCode, 0);
    ToolRun denied = run({db, "MSysACEs"});
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_EQ(denied.err.rfind("Error 3112: ", 0), 0u) << denied.err;
}

TEST_F(TabulonSqlTest, ErrorsGoToStandardErrorWithTheirNumber) {
    const std::string db = sample();
    const std::string missing = dir.file("missing.db");
    struct Case {
        std::vector<std::string> args;
        const char* prefix;
    };
    // Each case must exit 1 with standard error starting "Error N: ". The --create case fails
    // because the sample file already exists.
    const Case cases[] = {
        {{missing, "SELECT 1"}, "Error 3024: "},
        {{db, "SELECT * FROM Nowhere"}, "Error 3078: "},
        {{db, "Select * From Order Details;"}, "Error 3131: "},
        {{db, "SELECT * FROM People WHERE Age > Limit"}, "Error 3061: "},
        {{"--create", db}, "Error 3204: "},
    };
    for (const auto& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.back();
        EXPECT_EQ(r.err.rfind(c.prefix, 0), 0u) << r.err;
    }
    // Opening a missing database must not create the file.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(TabulonSqlTest, TranslateShowsTheSqliteStatement) {
    const std::string db = sample();
    ToolRun r =
        run({"--translate", db, "Select * From People Where  ([People].[Name] like '*ann*') ;"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // --translate prints the SQLite form, where like becomes a jet_like( call and table names are
    // double-quoted.
    EXPECT_NE(r.out.find("jet_like("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FROM \"People\""), std::string::npos) << r.out;
}

// Help and version exit 0 on standard output only. A usage error exits 2 with a message prefixed
// by the tool's name and nothing on standard output.
TEST_F(TabulonSqlTest, HelpAndVersionGoToStandardOutputAndSucceed) {
    ToolRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: tabulon-sql", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--format"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    ToolRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "tabulon-sql " TABULON_VERSION "\n");
    ToolRun wrong = run({"--format", "xml", sample()});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err, "tabulon-sql: unknown format 'xml'; use csv, tsv, table or json\n");
    EXPECT_TRUE(wrong.out.empty());
}

TEST_F(TabulonSqlTest, ScriptsComeFromFilesAndStandardInputAndStopAtTheFirstError) {
    const std::string db = dir.file("s.db");
    ASSERT_EQ(run({"--create", db}).exitCode, 0);
    const std::string setup = writeFile("setup.sql", "CREATE TABLE T (ID LONG, Name TEXT(20));\n"
                                                     "INSERT INTO T (ID, Name) VALUES (1, 'a;b');\n"
                                                     "INSERT INTO T (ID, Name)\n"
                                                     "  VALUES (2, 'c');\n");
    // CREATE TABLE reports 0 records. The ';' inside 'a;b' does not split, and the INSERT written
    // over two lines is one statement.
    ToolRun file = run({db, "-f", setup});
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(file.out, "0 records affected\n1 records affected\n1 records affected\n");

    const std::string script = writeFile("query.sql", "SELECT Name FROM T ORDER BY ID;\n"
                                                      "SELECT Nothing FROM Nowhere;\n"
                                                      "DELETE FROM T;\n");
    ToolRun piped = run({db}, script);
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.out, "Name\r\na;b\r\nc\r\n");
    EXPECT_EQ(piped.err.rfind("Error 3078: ", 0), 0u) << piped.err;
    EXPECT_NE(piped.err.find("in standard input at line 2"), std::string::npos) << piped.err;
    // The text argument runs and then the empty standard input adds nothing. A count of 2 shows
    // the DELETE after the error never ran.
    ToolRun dash = run({db, "SELECT Count(*) AS N FROM T", "-"}, writeFile("n.sql", ""));
    EXPECT_EQ(dash.out, "N\r\n2\r\n") << "the DELETE after the error never ran";
}

TEST_F(TabulonSqlTest, EveryFormatWritesTheSameAnswer) {
    const std::string db = dir.file("f.db");
    ASSERT_EQ(run({"--create", db}).exitCode, 0);
    // Several statements in one argument, separated by ';', all run.
    ASSERT_EQ(run({db, "CREATE TABLE T (ID LONG, Name TEXT(20), Paid CURRENCY, Ok YESNO); "
                       "INSERT INTO T VALUES (1, 'tab\there', 2.5, True); "
                       "INSERT INTO T (ID, Name) VALUES (10, 'Zoë \"Z\"')"})
                  .exitCode,
              0);
    const std::string select = "SELECT * FROM T ORDER BY ID";
    struct Case {
        const char* format;
        std::string expected;
    };
    // CSV leaves the tab bare, while TSV quotes that field. The table format shows the tab as a
    // space, right-aligns numbers, pads by characters (Zoë "Z" is 7), uses LF and ends with a
    // record count. JSON writes Null as null and Yes/No as booleans.
    const Case cases[] = {
        {"csv", "ID,Name,Paid,Ok\r\n1,tab\there,2.5,True\r\n10,\"Zoë \"\"Z\"\"\",,False\r\n"},
        {"tsv",
         "ID\tName\tPaid\tOk\r\n1\t\"tab\there\"\t2.5\tTrue\r\n10\t\"Zoë \"\"Z\"\"\"\t\tFalse\r\n"},
        {"table", "ID | Name     | Paid | Ok\n"
                  "---+----------+------+------\n"
                  " 1 | tab here |  2.5 | True\n"
                  "10 | Zoë \"Z\"  |      | False\n"
                  "(2 records)\n"},
        {"json", "[\n{\"ID\":1,\"Name\":\"tab\\there\",\"Paid\":2.5,\"Ok\":true},\n"
                 "{\"ID\":10,\"Name\":\"Zoë \\\"Z\\\"\",\"Paid\":null,\"Ok\":false}\n]\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = run({"--format", c.format, db, select});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.expected) << c.format;
    }
    // The --format=json spelling is accepted, and a statement that changes rows answers with a
    // records_affected object.
    EXPECT_EQ(run({"--format=json", db, "DELETE FROM T WHERE ID = 10"}).out,
              "{\"records_affected\":1}\n");
}

TEST_F(TabulonSqlTest, OutputThatCannotBeWrittenIsAnErrorExit) {
    // Every write to /dev/full fails with "No space left on device". The tool turns this into
    // error 3043 and exit 1, even for --help.
    ToolRun full = run({sample(), "SELECT * FROM People"}, {}, "/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "Error 3043: Cannot write to standard output: No space left on device\n");
    ToolRun help = run({"--help"}, {}, "/dev/full");
    EXPECT_EQ(help.exitCode, 1);
}

} // namespace tabulon::test
