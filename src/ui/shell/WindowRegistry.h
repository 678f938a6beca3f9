// The loaded windows, in the order they were loaded. A window is loaded on
// first use; asking again gives the same window without loading it again.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tabulon::ui {

class WindowRegistry {
public:
    static WindowRegistry& instance();

    // The loaded window of this class, or nullptr.
    template <typename W>
    W* find() const {
        for (const QPointer<QWidget>& w : m_windows)
            if (auto* typed = qobject_cast<W*>(w.data())) return typed;
        return nullptr;
    }

    // The window of this class, loaded now when it is not yet.
    template <typename W>
    W* load() {
        if (W* existing = find<W>()) return existing;
        auto* window = new W();
        add(window);
        return window;
    }

    // As load, and a window loaded now runs its own load step first.
    template <typename W>
    W* loadAndRun() {
        if (W* existing = find<W>()) return existing;
        W* window = load<W>();
        window->load();
        return window;
    }

    // Records a window created elsewhere; it leaves the registry when deleted.
    void add(QWidget* window);
    QList<QWidget*> loaded() const;

    // Unloads every window in load order: each is hidden and deleted once
    // control returns to the event loop.
    void unloadAll();

private:
    QList<QPointer<QWidget>> m_windows;
};

void UnloadAllWindows();

// The " Data " > "Edit" entries: loads the Edit window on first use and
// brings it forward. The caller checks its grid's current cell first.
void ShowEditWindow();

} // namespace tabulon::ui
