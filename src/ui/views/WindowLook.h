// Colours the answer views share: a window-frame backdrop, and labels drawn
// on a filled background of their own so they stay legible on it.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tabulon::ui {

inline const QColor kWindowFrameColour(0x64, 0x64, 0x64);
inline const QColor kLightYellow(0xff, 0xff, 0xc0);

inline void fillBackground(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

// A label on the button-face colour, as labels are drawn by default.
inline void fillLabelBackground(QWidget* label) {
    fillBackground(label, label->palette().color(QPalette::Button));
}

} // namespace tabulon::ui
