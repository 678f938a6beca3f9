/*
 * Turns the argument list into a CommandLine or a UsageError. Options are read left to right,
 * while words, -f files and '-' collect in one positional list in the order given. Once the whole
 * list is read, the chosen action decides whether those are paths (Create, CreateSample, Convert)
 * or a database followed by statement sources (Run, Translate). Help and Version end parsing at
 * once.
 */
#include "tools/tabulon-sql/CommandLine.h"

#include <string_view>

namespace tabulon::tools {

namespace {

constexpr const char* kUsage =
    "usage: tabulon-sql [--format F] DATABASE [STATEMENTS...]  run Jet SQL statements\n"
    "       tabulon-sql [--format F] DATABASE -f FILE          run the statements in FILE\n"
    "       tabulon-sql [--format F] DATABASE -                run the statements on standard "
    "input\n"
    "       tabulon-sql --translate DATABASE [STATEMENTS...]   show the SQLite text they become\n"
    "       tabulon-sql --create PATH                          make an empty database\n"
    "       tabulon-sql --create-sample PATH                   write the sample database\n"
    "       tabulon-sql --convert ACCESSFILE PATH              write a native copy of an Access "
    "file\n"
    "\n"
    "Statements are separated by ';'. With no statements, a terminal on standard input\n"
    "gets a prompt (.help lists its commands); anything else on standard input is read\n"
    "as a script. A script stops at its first error.\n"
    "\n"
    "options:\n"
    "  -f, --file FILE   read statements from FILE ('-' for standard input)\n"
    "  --format F        csv (default), tsv, table or json\n"
    "  -h, --help        show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit status: 0 when every statement ran, 1 after an error, 2 for a wrong command line.\n";

// Options that take a value accept it as the next argument or after '='.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value, std::string& error) {
    const std::string_view arg = args[i];
    // name=value is tried first: "--format=json" gives "json", while "--formatx" fails both the
    // '=' test and the exact match, so the caller goes on to its next option.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    if (arg != name) return false;
    if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        // Returns true with error set, so the caller reports the missing value instead of calling
        // the argument unknown.
        return true;
    }
    // The next argument is taken whatever it looks like, so "--format -f" gives the format "-f".
    value = args[++i];
    return true;
}

} // namespace

const char* usageText() {
    return kUsage;
}

std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // Words, files and standard input in command-line order; the first word
    // is the database (or a command's path).
    std::vector<StatementSource> positional;
    bool actionGiven = false;
    bool optionsEnded = false;
    // The same command given twice is accepted; a second, different command makes setAction fail.
    auto setAction = [&](Action a) {
        if (actionGiven && cl.action != a) return false;
        cl.action = a;
        actionGiven = true;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        std::string error;
        // '-' means standard input only before '--'; after it, '-' is statement text like any
        // other word.
        if (arg == "-" && !optionsEnded) {
            positional.push_back({StatementSource::Kind::StandardInput, {}});
            continue;
        }
        // A word not starting with '-', and every word after '--', is statement text or a path; a
        // word beginning with '-' needs '--' before it to count as text.
        if (optionsEnded || !arg.starts_with("-")) {
            positional.push_back({StatementSource::Kind::Text, arg});
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // Help and Version return at once and ignore the remaining arguments, even invalid
            // ones.
            return CommandLine{.action = Action::Help, .database = {}, .paths = {}, .sources = {}};
        } else if (arg == "--version") {
            return CommandLine{
                .action = Action::Version, .database = {}, .paths = {}, .sources = {}};
        } else if (takeValue(args, i, "--format", value, error)) {
            if (!error.empty()) return UsageError{error};
            const auto format = parseAnswerFormat(value);
            if (!format)
                return UsageError{"unknown format '" + value + "'; use csv, tsv, table or json"};
            cl.format = *format;
        } else if (takeValue(args, i, "--file", value, error) ||
                   takeValue(args, i, "-f", value, error)) {
            if (!error.empty()) return UsageError{error};
            if (value == "-")
                positional.push_back({StatementSource::Kind::StandardInput, {}});
            else
                positional.push_back({StatementSource::Kind::File, value});
        } else if (arg == "--translate" || arg == "--create" || arg == "--create-sample" ||
                   arg == "--convert") {
            const Action a = arg == "--translate"       ? Action::Translate
                             : arg == "--create"        ? Action::Create
                             : arg == "--create-sample" ? Action::CreateSample
                                                        : Action::Convert;
            if (!setAction(a)) return UsageError{arg + " cannot be combined with another command"};
        } else {
            return UsageError{"unknown option '" + arg + "'; see tabulon-sql --help"};
        }
    }

    // Paths come only from plain words: --convert a.mdb b.tabulon gives paths [a.mdb, b.tabulon],
    // while any -f or '-' among them is an error.
    auto wantPaths = [&](std::size_t n, const char* what) -> std::variant<CommandLine, UsageError> {
        for (const auto& p : positional) {
            if (p.kind != StatementSource::Kind::Text)
                return UsageError{std::string(what) + " takes no statements"};
            cl.paths.push_back(p.text);
        }
        if (cl.paths.size() != n)
            return UsageError{std::string(what) + " needs " + (n == 1 ? "one path" : "two paths")};
        return cl;
    };
    switch (cl.action) {
    case Action::Create:
        return wantPaths(1, "--create");
    case Action::CreateSample:
        return wantPaths(1, "--create-sample");
    case Action::Convert:
        return wantPaths(2, "--convert");
    // Run and Translate go on to the database checks below.
    default:
        break;
    }
    // The database must be the first plain word: "-f q.sql db" puts a File source first and is
    // rejected.
    if (positional.empty() || positional.front().kind != StatementSource::Kind::Text)
        return UsageError{"no database given; see tabulon-sql --help"};
    cl.database = positional.front().text;
    // Everything after the database keeps its order: db "SELECT 1" -f q.sql gives a Text source,
    // then a File source.
    cl.sources.assign(positional.begin() + 1, positional.end());
    return cl;
}

} // namespace tabulon::tools
