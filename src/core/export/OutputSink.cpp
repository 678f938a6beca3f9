#include "core/export/OutputSink.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tabulon::exporting {

void OutputSink::write(std::string_view text) {
    if (m_pending.empty() && text.size() >= kPieceSize) {
        deliver(text);
        return;
    }
    m_pending += text;
    if (m_pending.size() >= kPieceSize) flush();
}

void OutputSink::flush() {
    if (m_pending.empty()) return;
    // Cleared first: after a failed write the same bytes are not tried again.
    std::string piece;
    piece.swap(m_pending);
    deliver(piece);
}

FdSink::~FdSink() {
    try {
        flush();
    } catch (const WriteError&) {
        // A caller that cares flushes before the end and sees the error.
    }
}

void FdSink::deliver(std::string_view piece) {
    while (!piece.empty()) {
        const ssize_t n = ::write(m_fd, piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw WriteError("Cannot write to " + m_name + ": " + std::strerror(errno));
        }
        piece.remove_prefix(static_cast<std::size_t>(n));
    }
}

const std::string& StringSink::text() {
    flush();
    return m_text;
}

} // namespace tabulon::exporting
