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

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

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
    ToolRun run(const std::vector<std::string>& args) {
        std::string command = shellQuote(std::string(TABULON_BINARY_DIR) + "/tabulon-sql");
        for (const auto& a : args)
            command += " " + shellQuote(a);
        const std::string errFile = dir.file("stderr.txt");
        command += " 2>" + shellQuote(errFile);
        ToolRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        result.err = text.str();
        return result;
    }

    std::string sample() {
        const std::string path = dir.file("sample.db");
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(run({"--create-sample", path}).exitCode, 0);
        }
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
    ToolRun insert = run({db, "INSERT INTO T (Name, Born, Paid, Ok, Score) VALUES ('O''Brien, "
                              "\"Pat\"', #2/3/2001 4:05:06 PM#, 12.5, True, 0.1)"});
    EXPECT_EQ(insert.out, "1 records affected\n");
    run({db, "INSERT INTO T (Name) VALUES ('Émile')"});
    ToolRun select = run({db, "SELECT Name, Born, Paid, Ok, Score, Data FROM T ORDER BY ID"});
    EXPECT_EQ(select.exitCode, 0) << select.err;
    EXPECT_EQ(select.out, "Name,Born,Paid,Ok,Score,Data\r\n"
                          "\"O'Brien, \"\"Pat\"\"\",2001-02-03 16:05:06,12.5,True,0.1,\r\n"
                          "Émile,,,,,\r\n");
}

TEST_F(TabulonSqlTest, SampleDatabaseAnswersTheGeneratedStatement) {
    const std::string db = sample();
    ToolRun r = run({db, "Select * From People Where  ([People].[Name] like '*ann*') ;"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("ID,Name,Born,", 0), 0u);
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 5);
    EXPECT_EQ(run({db, "Select * From [Order Details];"}).exitCode, 0);
    ToolRun count = run({db, "SELECT Count(*) AS N FROM People"});
    EXPECT_EQ(count.out, "N\r\n300\r\n");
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
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(TabulonSqlTest, TranslateShowsTheSqliteStatement) {
    const std::string db = sample();
    ToolRun r =
        run({"--translate", db, "Select * From People Where  ([People].[Name] like '*ann*') ;"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("jet_like("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FROM \"People\""), std::string::npos) << r.out;
}

} // namespace tabulon::test
