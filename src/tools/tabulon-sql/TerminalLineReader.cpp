#include "tools/tabulon-sql/InterruptKey.h"
#include "tools/tabulon-sql/LineReader.h"

#include <filesystem>
#include <sys/stat.h>

#ifdef TABULON_HAVE_LIBEDIT
#include <clocale>
#include <cstdlib>
#include <editline/readline.h>
#endif

namespace tabulon::tools {

namespace {

#ifdef TABULON_HAVE_LIBEDIT

constexpr int kHistoryEntries = 1000;

class EditLineReader : public LineReader {
public:
    EditLineReader() : m_history(historyPath()) {
        // Without the user's character set libedit drops every non-ASCII key.
        std::setlocale(LC_CTYPE, "");
        using_history();
        stifle_history(kHistoryEntries);
        if (!m_history.empty()) read_history(m_history.c_str());
    }

    ~EditLineReader() override {
        if (m_history.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(m_history).parent_path(), ec);
        // Statements may hold private data: the history is the user's alone.
        if (write_history(m_history.c_str()) == 0) chmod(m_history.c_str(), 0600);
    }

    std::optional<std::string> readLine(const std::string& prompt) override {
        // A press while the last statement ended is not meant for this line.
        InterruptKey::take();
        char* line = readline(prompt.c_str());
        // libedit's own handler ends readline at the key, with or without
        // what was typed.
        m_interrupted = InterruptKey::take();
        if (m_interrupted) {
            std::free(line);
            std::fputs("^C\n", stdout);
            std::fflush(stdout);
            return std::nullopt;
        }
        if (!line) return std::nullopt;
        std::string text(line);
        std::free(line);
        return text;
    }

    void remember(const std::string& entry) override { add_history(entry.c_str()); }
    bool interrupted() const override { return m_interrupted; }

private:
    std::string m_history;
    bool m_interrupted = false;
};

#else

class PlainTerminalReader : public LineReader {
public:
    std::optional<std::string> readLine(const std::string& prompt) override {
        std::fputs(prompt.c_str(), stdout);
        std::fflush(stdout);
        InterruptKey::take();
        auto line = m_lines.readLine(prompt);
        // The key ends the read; the line goes, and so does the stream's
        // error mark, so that the next read waits again.
        m_interrupted = InterruptKey::take();
        if (!m_interrupted) return line;
        std::clearerr(stdin);
        std::fputs("\n", stdout); // after the terminal's own ^C
        return std::nullopt;
    }
    bool interrupted() const override { return m_interrupted; }

private:
    StreamLineReader m_lines{stdin};
    bool m_interrupted = false;
};

#endif

} // namespace

std::unique_ptr<LineReader> terminalLineReader() {
#ifdef TABULON_HAVE_LIBEDIT
    return std::make_unique<EditLineReader>();
#else
    return std::make_unique<PlainTerminalReader>();
#endif
}

} // namespace tabulon::tools
