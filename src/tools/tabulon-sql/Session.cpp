/*
 * Runs each statement or dot command through Session::run, which dispatches to the command handler
 * or runStatement and turns exceptions into messages on the error sink via reportError. runScript
 * and runInteractive both feed lines from a LineReader into a ScriptReader. Scripts stop at the
 * first failing item, while the prompt reports and goes on; both end once .quit sets m_quit.
 * runInteractive sets m_interactive, which adds a flush after each item and shortens the report
 * for a cancelled statement.
 */
#include "tools/tabulon-sql/Session.h"

#include "core/base/JetError.h"
#include "tools/tabulon-sql/ErrorCaret.h"

#include <cctype>

namespace tabulon::tools {

namespace {

constexpr const char* kPrompt = "tabulon> ";
constexpr const char* kMorePrompt = "    ...> ";
// On a line of its own: the terminal has just echoed ^C.
constexpr const char* kStopped = "\nStopped: the statement did not finish and changed nothing\n";

// Returns the leading run of letters after blanks, lower-cased: '  Insert INTO t' gives 'insert',
// while a statement starting with '(' or a digit gives an empty word.
std::string firstWord(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string word;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    return word;
}

bool isActionWord(const std::string& word) {
    for (const char* w : {"insert", "update", "delete", "create", "drop", "alter"})
        if (word == w) return true;
    return false;
}

} // namespace

std::string versionText() {
    return std::string("tabulon-sql ") + TABULON_VERSION;
}

Session::Session(std::shared_ptr<engine::Database> db, AnswerFormat format,
                 exporting::OutputSink& out, exporting::OutputSink& err)
    : m_db(std::move(db)), m_format(format), m_out(out), m_err(err) {}

void Session::runStatement(const std::string& text) {
    if (m_translateOnly) {
        m_out.write(m_db->Translate(text) + "\n");
        return;
    }
    // Statements not led by an action word are tried as a query first; only an InvalidOperation
    // error from opening the recordset falls through to Execute, and any other error propagates.
    if (!isActionWord(firstWord(text))) {
        try {
            auto rs = m_db->OpenRecordset(text, engine::RecordsetType::ForwardOnly);
            writeAnswer(*rs, m_format, m_out);
            return;
        } catch (const JetError& e) {
            // PARAMETERS ... may lead an action statement too.
            if (e.code() != JetErrorCode::InvalidOperation) throw;
        }
    }
    writeRecordsAffected(m_db->Execute(text), m_format, m_out);
}

bool Session::run(const ScriptItem& item) {
    try {
        if (item.kind == ScriptItem::Kind::Command)
            runCommand(item.text);
        else
            runStatement(item.text);
        if (m_interactive) m_out.flush();
        return true;
    } catch (const exporting::WriteError&) {
        throw;
    } catch (const JetError& e) {
        reportError(item, e.number(), e.description(), &e);
    } catch (const std::exception& e) {
        // Non-Jet exceptions are reported under the InternalError number with no caret, since they
        // carry no position.
        reportError(item, static_cast<int>(JetErrorCode::InternalError), e.what(), nullptr);
    }
    return false;
}

void Session::reportError(const ScriptItem& item, int number, const std::string& description,
                          const JetError* jet) {
    // Answers written before the error come first.
    m_out.flush();
    // Cancelled gets the short kStopped line only at the prompt; in a script it falls through to a
    // normal report with its number.
    if (m_interactive && jet && jet->code() == JetErrorCode::Cancelled) {
        // Only Ctrl+C stops a statement here.
        m_err.write(kStopped);
        m_err.flush();
        return;
    }
    std::string text = "Error " + std::to_string(number) + ": " + description + "\n";
    // The location is added only outside the prompt and only when a name was set, using the line
    // where the item started.
    if (!m_scriptName.empty() && !m_interactive)
        text += "in " + m_scriptName + " at line " + std::to_string(item.line) + "\n";
    if (jet && item.kind == ScriptItem::Kind::Statement) {
        // A caret is drawn only under statements, and only when errorCharacter finds a position in
        // the statement text.
        if (auto at = errorCharacter(*jet, item.text)) text += caretLines(item.text, *at);
    }
    m_err.write(text);
    m_err.flush();
}

bool Session::runScript(LineReader& reader) {
    ScriptReader script;
    while (!m_quit) {
        // Scripts show no prompt, so an empty one is passed.
        auto line = reader.readLine({});
        if (!line) break;
        for (const auto& item : script.addLine(*line))
            if (!run(item)) return false;
    }
    // A statement left without ';' at the end of the input still runs, unless .quit came first.
    if (auto last = script.finish(); last && !m_quit) return run(*last);
    return true;
}

void Session::runInteractive(LineReader& reader) {
    m_interactive = true;
    m_out.write(versionText() + ": Jet SQL on " + m_db->Name() +
                "\nEnd each statement with ';'. .help lists the commands.\n");
    ScriptReader script;
    while (!m_quit) {
        m_out.flush();
        // The second prompt appears while ScriptReader holds an unfinished statement.
        auto line = reader.readLine(script.pending() ? kMorePrompt : kPrompt);
        if (reader.interrupted()) {
            // Replacing the reader drops its partial text and its quote state, so a quote left
            // open by the interrupted input cannot swallow the next line.
            script = ScriptReader(); // an unfinished statement goes with the line
            continue;
        }
        if (!line) {
            m_out.write("\n"); // the shell's prompt starts on a line of its own
            break;
        }
        for (const auto& item : script.addLine(*line)) {
            // History gets statements with their ';' put back, since ScriptItem text has it
            // removed, and commands as they were typed.
            reader.remember(item.kind == ScriptItem::Kind::Statement ? item.text + ";" : item.text);
            // The result is ignored: a failed item has already been reported, and the prompt goes
            // on.
            run(item);
            if (m_quit) break;
        }
    }
    m_out.flush();
}

} // namespace tabulon::tools
