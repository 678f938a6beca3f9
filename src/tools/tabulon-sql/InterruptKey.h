// Ctrl+C at the prompt: it stops the statement that runs, or drops the line
// being typed. The handler does only what a signal handler may: it notes the
// key and asks SQLite to stop through the database's Interrupt
// (sqlite3_interrupt is safe to call from a handler or another thread).
#pragma once

#include "core/data/engine/Database.h"

#include <csignal>

namespace tabulon::tools {

class InterruptKey {
public:
    // Catches SIGINT for db until destroyed; the handler before comes back then.
    explicit InterruptKey(engine::Database& db);
    ~InterruptKey();
    InterruptKey(const InterruptKey&) = delete;
    InterruptKey& operator=(const InterruptKey&) = delete;

    // Whether Ctrl+C was pressed since the last call; forgets it.
    static bool take();

private:
    struct sigaction m_previous {};
};

} // namespace tabulon::tools
