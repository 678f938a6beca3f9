// The shell loop of tabulon-sql with scripted lines in place of a terminal.
#include "tools/tabulon-sql/Session.h"
#include "core/data/engine/DBEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>

namespace tabulon::test {

using namespace tools;

namespace {

// Plays a typist: hands out lines, notes the prompts and the history.
class ScriptedLines : public LineReader {
public:
    // The lines are taken by value and moved in; each readLine hands out the front line and drops
    // it.
    explicit ScriptedLines(std::deque<std::string> lines) : m_lines(std::move(lines)) {}
    // Every prompt is recorded, including the one asked after the lines run out, so prompts[i] is
    // the prompt for the i-th call.
    std::optional<std::string> readLine(const std::string& prompt) override {
        prompts.push_back(prompt);
        if (m_lines.empty()) return std::nullopt;
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }
    // Collects what the session asks to remember. The test expects a statement typed over two
    // lines to be kept as one entry that holds its line break.
    void remember(const std::string& entry) override { history.push_back(entry); }
    std::size_t unread() const { return m_lines.size(); }

    std::vector<std::string> prompts;
    std::vector<std::string> history;

private:
    std::deque<std::string> m_lines;
};

class SessionTest : public ::testing::Test {
protected:
    // Each test gets a fresh database with two rows and one stored query. .tables lists only
    // People, .queries lists only Names, and .schema [Names] prints the query's SQL.
    void SetUp() override {
        db = engine::DBEngine::CreateDatabase(dir.file("t.db"));
        db->Execute("CREATE TABLE People (ID LONG, Name TEXT(50) NOT NULL)");
        db->Execute("INSERT INTO People (ID, Name) VALUES (1, 'Ann')");
        db->Execute("INSERT INTO People (ID, Name) VALUES (2, 'Bo')");
        db->CreateQueryDef("Names", "SELECT Name FROM People");
    }

    TempDir dir;
    std::shared_ptr<engine::Database> db;
    exporting::StringSink out;
    exporting::StringSink err;
};

} // namespace

TEST_F(SessionTest, AnInteractiveSessionAnswersGoesOnAfterErrorsAndQuits) {
    // The session must carry on after a syntax error and an unknown command, switch format midway,
    // and stop at .quit, which leaves the last line unread.
    ScriptedLines typist({
        ".tables",
        ".queries",
        "SELECT Name",
        "  FROM People ORDER BY ID;",
        ".format table",
        "SELECT * FROM People WHERE ID = = 1;",
        "SELECT ID FROM People WHERE ID = 2; SELECT",
        "ID FROM People WHERE ID = 1;",
        ".format csv",
        ".bogus",
        ".schema",
        ".schema [Names]",
        "UPDATE People SET Name = 'Al' WHERE ID = 1;",
        ".quit",
        "SELECT 'never read';",
    });
    Session session(db, AnswerFormat::Csv, out, err);
    session.runInteractive(typist);

    EXPECT_EQ(typist.unread(), 1u);
    // The expected output is the banner, the table and query names, a CSV answer with CRLF row
    // ends, and two table-format answers. The second of those comes from the trailing "SELECT"
    // joined to the next line. Then follow both schemas and the update count. Failed lines add
    // nothing to standard output.
    EXPECT_EQ(out.text(), "tabulon-sql " TABULON_VERSION ": Jet SQL on " + db->Name() +
                              "\nEnd each statement with ';'. .help lists the commands.\n"
                              "People\n"
                              "Names\n"
                              "Name\r\nAnn\r\nBo\r\n"
                              "ID\n--\n 2\n(1 records)\n"
                              "ID\n--\n 1\n(1 records)\n"
                              "CREATE TABLE [People] ([ID] LONG, [Name] TEXT(50) NOT NULL);\n"
                              "SELECT Name FROM People;\n"
                              "1 records affected\n");
    const std::string errors = err.text();
    // The error text holds its number and the failed statement without its ';', with a caret under
    // the second '='.
    EXPECT_NE(errors.find("Error 3075: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("SELECT * FROM People WHERE ID = = 1\n"
                          "                                ^\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("unknown command '.bogus'"), std::string::npos) << errors;
    EXPECT_EQ(typist.prompts[3], "    ...> ");
    EXPECT_EQ(typist.prompts[7], "    ...> ");
    EXPECT_EQ(typist.prompts[0], "tabulon> ");
    // Entries 0 and 1 are .tables and .queries; the two lines of the first statement become entry
    // 2, ';' included.
    EXPECT_EQ(typist.history[2], "SELECT Name\n  FROM People ORDER BY ID;");
}

TEST_F(SessionTest, AScriptStopsAtItsFirstErrorAndSaysWhere) {
    ScriptedLines script({"INSERT INTO People (ID, Name) VALUES (3, 'Cy');", "", "SELECT Nme FROM",
                          "People;", "DELETE FROM People;"});
    Session session(db, AnswerFormat::Json, out, err);
    session.setScriptName("fix.sql");
    EXPECT_FALSE(session.runScript(script));
    EXPECT_EQ(out.text(), "{\"records_affected\":1}\n");
    EXPECT_NE(err.text().find("in fix.sql at line 3\n"), std::string::npos) << err.text();
    EXPECT_EQ(
        db->OpenRecordset("SELECT Count(*) FROM People")->GetFields()[0].GetValue().asInteger(), 3);
}

} // namespace tabulon::test
