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
    // Other calls go on when it arrives; the line editor's own handler makes
    // its read return, so the prompt still sees the key.
    action.sa_flags = SA_RESTART;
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
