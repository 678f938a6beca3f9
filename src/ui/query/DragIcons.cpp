/*
 * Draws the query window's drag images at run time from one right-pointing arrow shape. Keys
 * starting with "arrow" fill it blue and keys starting with "finger" orange; "lt" is a gray arrow
 * pointing left. Other directions are the shape turned by a quarter or half turn, and an unknown
 * key yields a null pixmap, which FieldList treats as no drag image.
 */
#include "ui/query/DragIcons.h"

#include <QPainter>
#include <QPolygon>
#include <QTransform>

namespace tabulon::ui {

namespace {

// An arrow pointing right; the others are turned from it.
QPixmap rightArrow(const QColor& colour) {
    // The 24 by 24 canvas starts transparent. The polygon is a shaft from x 2 to 12 and a head
    // whose tip is at (22, 12).
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygon({{2, 8}, {12, 8}, {12, 2}, {22, 12}, {12, 22}, {12, 16}, {2, 16}}));
    return pixmap;
}

} // namespace

QPixmap dragIcon(const QString& key) {
    const QColor arrow(0x30, 0x60, 0xd0);
    const QColor finger(0xe0, 0xa0, 0x40);
    if (key == "arrowRight") return rightArrow(arrow);
    if (key == "arrowLeft") return rightArrow(arrow).transformed(QTransform().rotate(180));
    // Qt's y axis points down, so a 90-degree turn makes the right arrow point down and 270 makes
    // it point up.
    if (key == "arrowDown") return rightArrow(arrow).transformed(QTransform().rotate(90));
    if (key == "fingerRight") return rightArrow(finger);
    if (key == "fingerLeft") return rightArrow(finger).transformed(QTransform().rotate(180));
    if (key == "fingerDown") return rightArrow(finger).transformed(QTransform().rotate(90));
    if (key == "fingerUp") return rightArrow(finger).transformed(QTransform().rotate(270));
    if (key == "lt") return rightArrow(Qt::gray).transformed(QTransform().rotate(180));
    return {};
}

} // namespace tabulon::ui
