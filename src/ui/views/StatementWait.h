// Runs a statement off the window thread while the window waits, so that no
// window freezes. The caller's steps go on in order: the call returns when
// the statement is done. After half a second a small window shows the time
// taken and "Stop"; Stop, or closing the window meanwhile, interrupts the
// statement. Only the worker uses the database's connection while it runs.
#pragma once

#include "core/data/engine/Database.h"

#include <functional>

class QWidget;

namespace tabulon::ui {

// Runs work (which uses only database) on a thread of its own and waits.
// Rethrows what work threw; a stopped statement throws JetError Cancelled
// with a message that says so. A close of window while waiting stops the
// statement and closes the window once it has stopped.
void runWhileWaiting(QWidget* window, engine::Database& database,
                     const std::function<void()>& work);

} // namespace tabulon::ui
