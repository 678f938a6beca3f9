/*
 * Places controls at their design rectangles in twips and, for anchored controls, recomputes the
 * geometry on each client resize. Each entry keeps a control's design rectangle with a share per
 * edge, and apply() moves every edge by its share of the client's growth over the design size.
 */
#include "ui/util/Anchoring.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tabulon::ui {

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

Anchoring::Anchoring(QWidget* client)
    : QObject(client), m_client(client), m_designSize(client->size()) {
    client->setMinimumSize(m_designSize);
    client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    client->installEventFilter(this);
}

void Anchoring::anchor(QWidget* w, unsigned edges) {
    anchor(w, sharesOf(edges));
}

void Anchoring::anchor(QWidget* w, Shares shares) {
    m_entries.append({w, w->geometry(), shares});
    // Drops the entry when its control is destroyed, so apply() does not set the geometry of a
    // deleted widget.
    QObject::connect(w, &QObject::destroyed, this, [this, w] {
        m_entries.removeIf([w](const Entry& e) { return e.widget == w; });
    });
    apply();
}

Anchoring::Shares Anchoring::sharesOf(unsigned edges) {
    // An edge held on the far side only moves the whole control with it.
    const auto axis = [](bool nearHeld, bool farHeld) -> std::pair<double, double> {
        // Left only gives {0, 0}, left and right {0, 1}, and right only {1, 1}; without the far
        // edge the control keeps its place.
        if (farHeld) return {nearHeld ? 0.0 : 1.0, 1.0};
        return {0.0, 0.0};
    };
    const auto [l, r] = axis(edges & AnchorLeft, edges & AnchorRight);
    const auto [t, b] = axis(edges & AnchorTop, edges & AnchorBottom);
    return {l, t, r, b};
}

QRect Anchoring::arrange(const QRect& design, Shares shares, QSize growth) {
    // Shrinking below the design size counts as no growth. Example: design (100, 50, 200, 30),
    // shares {0, 0, 1, 0} and growth (40, -10) give (100, 50, 240, 30).
    const double dx = std::max(0, growth.width());
    const double dy = std::max(0, growth.height());
    const auto at = [](int edge, double share, double d) {
        return edge + static_cast<int>(std::lround(share * d));
    };
    const int left = at(design.left(), shares.left, dx);
    const int top = at(design.top(), shares.top, dy);
    // QRect's right() is inclusive; work with the exclusive edge.
    const int right = at(design.left() + design.width(), shares.right, dx);
    const int bottom = at(design.top() + design.height(), shares.bottom, dy);
    return QRect(left, top, right - left, bottom - top);
}

bool Anchoring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) apply();
    // Returns the base result, so the resize event still reaches the client.
    return QObject::eventFilter(watched, event);
}

void Anchoring::apply() {
    const QSize growth = m_client->size() - m_designSize;
    for (const Entry& e : m_entries)
        e.widget->setGeometry(arrange(e.design, e.shares, growth));
}

} // namespace tabulon::ui
