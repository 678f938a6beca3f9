// Showing a window that is loaded on first use: a window already loaded is
// only brought forward, its load step does not run again.
#pragma once

#include "ui/shell/WindowRegistry.h"

#include <exception>

namespace tabulon::ui {

// Shows the window that `load` gives (loading it, and running its load step,
// on first use) and brings it forward. A load step that failed still shows
// the window, so the user can go on in it; its failure is thrown after.
template <typename W>
W* showLoadedWindow(W* (*load)(), bool activate = true) {
    W* window = nullptr;
    std::exception_ptr failure;
    try {
        window = load();
    } catch (...) {
        failure = std::current_exception();
        window = WindowRegistry::instance().find<W>();
    }
    if (window) {
        window->show();
        window->raise();
        if (activate) window->activateWindow();
    }
    if (failure) std::rethrow_exception(failure);
    return window;
}

} // namespace tabulon::ui
