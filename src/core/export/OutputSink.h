// Where exported answers go. Output is gathered into big pieces before it is
// handed on, and every write is checked: a full disk or a closed pipe ends
// the export with an error instead of a silently short file.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tabulon::exporting {

// A write that failed; what() says where and why.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutputSink {
public:
    static constexpr std::size_t kPieceSize = 1 << 20;

    virtual ~OutputSink() = default;

    // Appends text; hands a piece on once kPieceSize bytes are gathered.
    void write(std::string_view text);
    // Hands on what is gathered. Throws WriteError.
    void flush();

protected:
    // Takes one piece, whole, or throws WriteError.
    virtual void deliver(std::string_view piece) = 0;

private:
    std::string m_pending;
};

// Writes to an open file descriptor (standard output, a file). The caller
// keeps the descriptor; name is used in error messages ("standard output").
class FdSink : public OutputSink {
public:
    FdSink(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {}
    ~FdSink() override;

protected:
    void deliver(std::string_view piece) override;

private:
    int m_fd;
    std::string m_name;
};

// Gathers everything in memory (tests, clipboard text).
class StringSink : public OutputSink {
public:
    // Flushes first, so the text is complete.
    const std::string& text();

protected:
    void deliver(std::string_view piece) override { m_text += piece; }

private:
    std::string m_text;
};

} // namespace tabulon::exporting
