// tabulon-sql: Jet SQL from the command line. Statements come from the
// arguments, a script file, standard input or a prompt; answers go to
// standard output as CSV, TSV, an aligned table or JSON.
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/SampleDatabase.h"
#include "tools/tabulon-sql/CommandLine.h"
#include "tools/tabulon-sql/InterruptKey.h"
#include "tools/tabulon-sql/Session.h"

#if __has_include("core/data/jetfile/AccessFileReader.h")
#include "core/data/jetfile/AccessFileReader.h"
#include "core/data/jetfile/ConvertCommand.h"
// Set only where the Access reader headers exist; the Convert action and the file opener depend on
// it.
#define TABULON_HAS_ACCESS_READER 1
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace tabulon;
using namespace tabulon::tools;

namespace {

// Runs the statements of each source in turn; stops at the first error.
bool runSources(Session& session, const std::vector<StatementSource>& sources) {
    // Sources run in command-line order, and a .quit in one of them stops the rest.
    for (const auto& source : sources) {
        switch (source.kind) {
        case StatementSource::Kind::Text:
            for (const auto& item : splitStatements(source.text))
                if (!session.run(item)) return false;
            break;
        case StatementSource::Kind::StandardInput: {
            StreamLineReader reader(stdin);
            session.setScriptName("standard input");
            // The name is set just before each stream, so error reports name the source being
            // read.
            if (!session.runScript(reader)) return false;
            break;
        }
        case StatementSource::Kind::File: {
            // Opened in binary so that line ends arrive unchanged; StreamLineReader drops a '\r'
            // itself.
            std::FILE* file = std::fopen(source.text.c_str(), "rb");
            if (!file)
                throw JetError::make(JetErrorCode::CannotOpenFile,
                                     source.text + " (" + std::strerror(errno) + ")",
                                     "tabulon-sql");
            StreamLineReader reader(file);
            session.setScriptName(source.text);
            const bool ok = session.runScript(reader);
            // The file is closed before the result is checked, so a failing script still releases
            // it.
            std::fclose(file);
            if (!ok) return false;
            break;
        }
        }
        if (session.quitRequested()) break;
    }
    return true;
}

int runDatabase(const CommandLine& cl, exporting::OutputSink& out, exporting::OutputSink& err) {
    const auto db = engine::DBEngine::OpenDatabase(cl.database);
    Session session(db, cl.format, out, err);
    session.setTranslateOnly(cl.action == Action::Translate);
    // With sources given, standard input is read only when a source names it; a failed item gives
    // exit status 1.
    if (!cl.sources.empty()) return runSources(session, cl.sources) ? 0 : 1;
    // A terminal gets the prompt and always exits 0, since its errors are shown and skipped; piped
    // input runs as a script.
    if (isatty(STDIN_FILENO)) {
        // At the prompt Ctrl+C stops a statement instead of the program.
        InterruptKey key(*db);
        auto reader = terminalLineReader();
        session.runInteractive(*reader);
        return 0;
    }
    StreamLineReader reader(stdin);
    session.setScriptName("standard input");
    return session.runScript(reader) ? 0 : 1;
}

int run(const CommandLine& cl, exporting::OutputSink& out, exporting::OutputSink& err) {
    switch (cl.action) {
    case Action::Help:
        out.write(usageText());
        return 0;
    case Action::Version:
        out.write(versionText() + "\n");
        return 0;
    case Action::Create:
        // The database is created and closed at once, because only the file is wanted.
        engine::DBEngine::CreateDatabase(cl.paths[0])->Close();
        return 0;
    case Action::CreateSample:
        engine::writeSampleDatabase(cl.paths[0]);
        return 0;
    case Action::Convert:
#ifdef TABULON_HAS_ACCESS_READER
        return jetfile::runConvertCommand(cl.paths[0], cl.paths[1]);
#else
        err.write("tabulon-sql: this build cannot read Access files\n");
        return 1;
#endif
    case Action::Run:
    case Action::Translate:
        return runDatabase(cl, out, err);
    }
    // Reached only when cl.action holds a value outside the listed cases.
    return 2;
}

// A write failure here is swallowed, so the caller still returns its failing exit status.
void reportFailure(exporting::OutputSink& err, int number, const std::string& description) {
    try {
        err.write("Error " + std::to_string(number) + ": " + description + "\n");
        err.flush();
    } catch (const exporting::WriteError&) {
        // Nowhere left to say it; the exit status does.
    }
}

} // namespace

int main(int argc, char** argv) {
    // A closed pipe is an error to report and an exit status, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    exporting::FdSink out(STDOUT_FILENO, "standard output");
    exporting::FdSink err(STDERR_FILENO, "standard error");

    const auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* wrong = std::get_if<UsageError>(&parsed)) {
        try {
            err.write("tabulon-sql: " + wrong->message + "\n");
            err.flush();
        } catch (const exporting::WriteError&) {
        }
        // Status 2 marks a command line that could not be parsed, apart from run failures, which
        // give 1.
        return 2;
    }
#ifdef TABULON_HAS_ACCESS_READER
    // Installed before run, so every action below has the opener in place.
    jetfile::installAccessFileOpener({}, {});
#endif
    int code = 1;
    try {
        code = run(std::get<CommandLine>(parsed), out, err);
        // Flushing inside the try lets a failing final write be reported as a disk error.
        out.flush();
    } catch (const exporting::WriteError& e) {
        reportFailure(err, static_cast<int>(JetErrorCode::DiskError), e.what());
        return 1;
    } catch (const JetError& e) {
        try {
            // Answers already produced are flushed first so they come before the error; a failure
            // here is ignored so the original error is still reported.
            out.flush();
        } catch (const exporting::WriteError&) {
        }
        reportFailure(err, e.number(), e.description());
        return 1;
    } catch (const std::exception& e) {
        reportFailure(err, static_cast<int>(JetErrorCode::InternalError), e.what());
        return 1;
    }
    return code;
}
