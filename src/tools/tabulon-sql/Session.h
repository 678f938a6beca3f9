// The shell of tabulon-sql: runs statements and dot commands against one
// database and writes answers and errors. The same loop serves scripts
// (stop at the first error) and the prompt (say it and go on); lines come
// from a LineReader, so a whole interactive session runs in a test.
#pragma once

#include "core/base/JetError.h"
#include "core/data/engine/Database.h"
#include "core/export/OutputSink.h"
#include "tools/tabulon-sql/AnswerFormat.h"
#include "tools/tabulon-sql/LineReader.h"
#include "tools/tabulon-sql/ScriptReader.h"

#include <memory>
#include <string>

namespace tabulon::tools {

class Session {
public:
    Session(std::shared_ptr<engine::Database> db, AnswerFormat format, exporting::OutputSink& out,
            exporting::OutputSink& err);

    // Statements print the SQLite text they become instead of running.
    void setTranslateOnly(bool on) { m_translateOnly = on; }
    // Named in error reports ("in script.sql at line 3").
    void setScriptName(std::string name) { m_scriptName = std::move(name); }

    // Runs one statement or command. False when it failed; the error has
    // been written. Throws exporting::WriteError when the output fails.
    bool run(const ScriptItem& item);

    // Every item of the reader until its end, .quit or the first error;
    // false after an error.
    bool runScript(LineReader& reader);
    // A prompt until the end of input or .quit; errors are shown and the
    // session goes on.
    void runInteractive(LineReader& reader);

    bool quitRequested() const { return m_quit; }

private:
    void runStatement(const std::string& text);
    void runCommand(const std::string& line);
    void reportError(const ScriptItem& item, int number, const std::string& description,
                     const JetError* jet);

    void listTables();
    void listQueries();
    void showSchema(const std::string& name);

    std::shared_ptr<engine::Database> m_db;
    AnswerFormat m_format;
    exporting::OutputSink& m_out;
    exporting::OutputSink& m_err;
    bool m_translateOnly = false;
    bool m_interactive = false;
    bool m_quit = false;
    std::string m_scriptName;
};

// "tabulon-sql 0.1.0"
std::string versionText();

} // namespace tabulon::tools
