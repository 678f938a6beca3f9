// tabulon-sql at its prompt on a terminal of its own, typed at as a user
// types: Ctrl+C stops a running statement and drops a half-typed one.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tabulon::test {

namespace {

using namespace std::chrono_literals;

class Terminal {
public:
    Terminal(const std::string& database, const std::string& stateDir) {
        // Everything the child needs is made before the fork.
        const std::string binary = std::string(TABULON_BINARY_DIR) + "/tabulon-sql";
        std::vector<std::string> args = {binary, database};
        std::vector<std::string> env = {"XDG_STATE_HOME=" + stateDir, "LANG=C.UTF-8"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_STATE_HOME=", 0) != 0) env.emplace_back(*e);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        m_pid = forkpty(&m_fd, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }

    ~Terminal() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0) close(m_fd);
    }

    bool started() const { return m_pid > 0; }

    void type(const std::string& keys) {
        ASSERT_EQ(write(m_fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads until the output after the last text waited for holds text.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (true) {
            if (const auto at = output.find(text, m_seen); at != std::string::npos) {
                m_seen = at + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left <= 0ms || !readSome(left)) return false;
        }
    }

    // Whether the output not yet waited past holds text.
    bool shows(const std::string& text) const {
        return output.find(text, m_seen) != std::string::npos;
    }

    // The exit status once the program ends; -1 when it is still running.
    int exitCode(std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            readSome(50ms); // a full terminal would hold it up
        }
        return -1;
    }

    std::string output;

private:
    bool readSome(std::chrono::milliseconds limit) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0) return false; // the program has gone
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::size_t m_seen = 0;
};

std::string runTool(const std::string& args) {
    const std::string command = std::string(TABULON_BINARY_DIR) + "/tabulon-sql " + args;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

} // namespace

TEST(TerminalSessionTest, CtrlCStopsTheStatementOrDropsTheLineAndThePromptGoesOn) {
    TempDir dir;
    const std::string db = dir.file("slow.db");
    std::string inserts;
    for (int i = 0; i < 100; ++i)
        inserts += "INSERT INTO T (N) VALUES (" + std::to_string(i) + ");";
    runTool("--create '" + db + "'");
    runTool("'" + db + "' 'CREATE TABLE T (N LONG);" + inserts + "'");
    ASSERT_EQ(runTool("'" + db + "' 'SELECT Count(*) AS C FROM T'"), "C\r\n100\r\n");

    Terminal terminal(db, dir.file("state"));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitFor("tabulon> ")) << terminal.output;

    // 10^10 rows to count. A key that comes before the statement starts is
    // lost, and one that comes while its line is still read drops the line:
    // the key again, and the line again, until the statement is stopped.
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
        terminal.type("SELECT Count(*) FROM T AS a, T AS b, T AS c, T AS d, T AS e;\n");
        ASSERT_TRUE(terminal.waitFor("T AS e;\r\n")) << terminal.output;
        std::this_thread::sleep_for(200ms);
        for (int press = 0; press < 20 && !stopped; ++press) {
            terminal.type("\x03");
            stopped = terminal.waitFor("Stopped: the statement did not finish", 500ms);
            if (!stopped && terminal.shows("^C\r\ntabulon> ")) break;
        }
    }
    ASSERT_TRUE(stopped) << terminal.output;
    ASSERT_TRUE(terminal.waitFor("tabulon> ")) << terminal.output;

    // A statement begun on one line and dropped on the next never runs. The
    // prompt shows a moment before the line editor catches the key, so a
    // key in that moment waits for the next.
    terminal.type("SELECT 'dropped' AS D\n");
    ASSERT_TRUE(terminal.waitFor("...> ")) << terminal.output;
    bool dropped = false;
    for (int press = 0; press < 20 && !dropped; ++press) {
        terminal.type("\x03");
        dropped = terminal.waitFor("^C\r\ntabulon> ", 500ms);
    }
    ASSERT_TRUE(dropped) << terminal.output;
    terminal.type("SELECT 'kept' AS K;\n");
    ASSERT_TRUE(terminal.waitFor("kept\r")) << terminal.output;
    terminal.type(".quit\n");
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.output;
    EXPECT_EQ(terminal.output.find("dropped\r"), std::string::npos) << terminal.output;
    EXPECT_EQ(terminal.output.find("Error"), std::string::npos) << terminal.output;
}

} // namespace tabulon::test
