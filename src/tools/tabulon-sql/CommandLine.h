// What a tabulon-sql command line asks for. Parsing only: nothing is opened.
#pragma once

#include "tools/tabulon-sql/AnswerFormat.h"

#include <string>
#include <variant>
#include <vector>

namespace tabulon::tools {

enum class Action {
    Help,
    Version,
    Run,          // statements, a script or a prompt against DATABASE
    Translate,    // the SQLite text of each statement
    Create,       // an empty database at paths[0]
    CreateSample, // the sample database at paths[0]
    Convert,      // a native copy of Access file paths[0] at paths[1]
};

// Where statements come from, in command-line order.
struct StatementSource {
    enum class Kind { Text, File, StandardInput } kind;
    std::string text; // the statements (Text) or the path (File)
};

struct CommandLine {
    Action action = Action::Run;
    std::string database;
    std::vector<std::string> paths;
    std::vector<StatementSource> sources; // none: a prompt, or standard input as a script
    AnswerFormat format = AnswerFormat::Csv;
};

struct UsageError {
    std::string message;
};

std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& args);

// The --help text.
const char* usageText();

} // namespace tabulon::tools
