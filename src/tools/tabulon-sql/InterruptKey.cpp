#include "tools/tabulon-sql/InterruptKey.h"

#include <atomic>

namespace tabulon::tools {

namespace {

std::atomic<engine::Database*> g_database{nullptr};
std::atomic<bool> g_pressed{false};
static_assert(std::atomic<engine::Database*>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the handler touches only lock-free atomics");

extern "C" void onInterruptKey(int) {
    g_pressed.store(true);
    if (engine::Database* db = g_database.load()) db->Interrupt();
}

} // namespace

InterruptKey::InterruptKey(engine::Database& db) {
    g_pressed.store(false);
    g_database.store(&db);
    struct sigaction action {};
    action.sa_handler = onInterruptKey;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the line editor catches the key only once per line
    // (its handler then gives way to this one), so a key that comes before
    // it reads must still end its read of the terminal. The engine and the
    // output retry what the key interrupts.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &m_previous);
}

InterruptKey::~InterruptKey() {
    sigaction(SIGINT, &m_previous, nullptr);
    g_database.store(nullptr);
}

bool InterruptKey::take() {
    return g_pressed.exchange(false);
}

} // namespace tabulon::tools
