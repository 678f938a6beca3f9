/*
 * Implements a list whose selected name can be dragged out. A press records its button and
 * position. A later move, with the left button still down, that goes past the platform's drag
 * distance starts one copy drag carrying the name as UTF-8 under kMimeType. dragStarted and
 * dragFinished bracket the blocking exec, so listeners know while a drag runs.
 */
#include "ui/query/FieldList.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace tabulon::ui {

const QString FieldList::kMimeType = QStringLiteral("application/x-tabulon-field");

FieldList::FieldList(QWidget* parent) : QListWidget(parent) {
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCursor(Qt::ArrowCursor);
}

QString FieldList::selectedText() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void FieldList::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->position().toPoint();
}

void FieldList::mouseMoveEvent(QMouseEvent* event) {
    // The drag starts once the pointer has moved a little with the button down,
    // so that a click and a double-click stay what they are.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPosition).manhattanLength() <
            QApplication::startDragDistance()) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // This is cleared before the drag, so further moves within the same press never start a second
    // drag.
    m_pressed = false;
    const QString field = selectedText();
    if (field.isEmpty()) return;
    auto* mime = new QMimeData;
    mime->setData(kMimeType, field.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (!m_dragIcon.isNull()) drag->setPixmap(m_dragIcon);
    emit dragStarted();
    drag->exec(Qt::CopyAction);
    emit dragFinished();
}

} // namespace tabulon::ui
