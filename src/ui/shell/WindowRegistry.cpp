#include "ui/shell/WindowRegistry.h"

#include "ui/editor/editFrm.h"

namespace tabulon::ui {

WindowRegistry& WindowRegistry::instance() {
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(QWidget* window) {
    for (const QPointer<QWidget>& w : m_windows)
        if (w == window) return;
    m_windows.append(window);
}

QList<QWidget*> WindowRegistry::loaded() const {
    QList<QWidget*> result;
    for (const QPointer<QWidget>& w : m_windows)
        if (w) result.append(w.data());
    return result;
}

void WindowRegistry::unloadAll() {
    // Taken first: a window's unload step must not see itself unloaded twice.
    const QList<QPointer<QWidget>> windows = std::exchange(m_windows, {});
    for (const QPointer<QWidget>& w : windows) {
        if (!w) continue;
        w->hide();
        // Later, not now: the window asking for the unload may be one of them.
        w->deleteLater();
    }
}

void UnloadAllWindows() {
    WindowRegistry::instance().unloadAll();
}

void ShowEditWindow() {
    editFrm* window = WindowRegistry::instance().load<editFrm>();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tabulon::ui
