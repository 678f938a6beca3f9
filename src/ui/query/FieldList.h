// The query window's field list: a sorted list whose selected entry can be
// dragged onto the query form. The drag carries the field name under its own
// data format, so the form's boxes accept drops from this list only.
#pragma once

#include <QListWidget>
#include <QPixmap>

namespace tabulon::ui {

class FieldList : public QListWidget {
    Q_OBJECT
public:
    static const QString kMimeType;

    explicit FieldList(QWidget* parent = nullptr);

    QString selectedText() const;
    void setDragIcon(const QPixmap& icon) { m_dragIcon = icon; }
    QPixmap dragIcon() const { return m_dragIcon; }

signals:
    void dragStarted();
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_pressPosition;
    bool m_pressed = false;
    QPixmap m_dragIcon;
};

} // namespace tabulon::ui
