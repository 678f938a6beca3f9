// Menu entries carry the object names that tests and the screenshot script
// find them by.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <utility>

namespace tabulon::ui {

// Adds an entry to `menu`, or to the window's menu bar when there is none,
// that runs `handler` (a member of the window or any callable) when chosen.
template <typename Window, typename Handler>
QAction* addMenuCommand(Window* window, QMenu* menu, const QString& caption, const QString& name,
                        Handler&& handler) {
    QAction* action = menu ? menu->addAction(caption) : window->menuBar()->addAction(caption);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, window, std::forward<Handler>(handler));
    return action;
}

} // namespace tabulon::ui
