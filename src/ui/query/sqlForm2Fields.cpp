// The field list and the query form's field boxes: listing a table's columns
// with their type names, and bringing a field into the current box by a
// double-click or by dragging it from the list.
#include "ui/query/sqlForm2.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/data/sqlmodule/SearchTypeName.h"
#include "ui/query/DragIcons.h"
#include "ui/query/FieldList.h"
#include "ui/shell/ErrorReport.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace tabulon::ui {

namespace {

// Highest index of m_fieldTypes that getType_local searches. For a table of 10 columns the list
// has 11 entries, so last = min(100, 10) = 10 and every entry is searched; entries past index 100
// are never reached.
constexpr int kLastSearchedEntry = 100;

// True only for non-null data carrying FieldList::kMimeType, so drags from other sources are left
// to Qt.
bool carriesField(const QMimeData* mime) {
    return mime && mime->hasFormat(FieldList::kMimeType);
}

// Both the main Return key and the keypad Enter count; every other event, key or not, gives false.
bool isEnterKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Opens the database named by m_data1 and the table named in m_tblGrid through the shared
// g_database and g_recordset. It then fills the field list and m_fieldTypes in column order.
// m_fieldTypesTable records which table those types belong to, which chosenTableColumn compares.
// Any std::exception from the engine is reported and gives false.
bool sqlForm2::buildListBox() {
    try {
        g_database = engine::DBEngine::OpenDatabase(m_data1->DatabaseName().toStdString());
        g_recordset = g_database->OpenRecordset(m_tblGrid->Text().toStdString());
        engine::Fields& fields = g_recordset->GetFields();
        // One entry per column plus one trailing empty entry; assign also wipes the entries of an
        // earlier table.
        m_fieldTypes.assign(fields.Count() + 1, FieldTypeEntry{});
        m_fldLst->clear();
        int i = 0;
        for (engine::Field& field : fields) {
            const QString name = QString::fromStdString(field.Name());
            m_fldLst->addItem(name);
            m_fieldTypes[i].name = name;
            m_fieldTypes[i].typeName = QString::fromStdString(searchTypeName(field.Type()));
            ++i;
        }
        // Reached only when every column was listed, so the recorded table name is set only on
        // success.
        m_fieldTypesTable = m_tblGrid->Text();
        m_fldLst->setToolTip(QStringLiteral("Select a field"));
        return true;
    } catch (const std::exception& e) {
        ReportDataError(e);
        return false;
    }
}

// Only md 0 acts. processEvents first lets pending events run before the list's selected text is
// copied into the current box.
void sqlForm2::MoveItem(int md) {
    if (md != 0) return;
    QCoreApplication::processEvents();
    m_fld1[m_currentBox]->setText(m_fldLst->selectedText());
    // Fills the matching type box for the field just placed.
    getType_local();
}

// Searches m_fieldTypes for the box's text by exact, case-sensitive name, and the first match
// wins. With no match the type box keeps its old text.
void sqlForm2::getType_local() {
    const QString name = m_fld1[m_currentBox]->text();
    const int last = std::min<int>(kLastSearchedEntry, static_cast<int>(m_fieldTypes.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        if (m_fieldTypes[i].name == name) {
            // Search-value boxes have no type box; nothing is written then.
            if (m_typ[m_currentBox]) m_typ[m_currentBox]->setText(m_fieldTypes[i].typeName);
            return;
        }
    }
}

// Hovering a box makes it current, but not during a field drag. Returns true only for a field drag
// or drop it accepted, which stops the event there.
bool sqlForm2::handleFormBoxEvent(int box, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (!m_fieldDragActive) m_currentBox = box;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!carriesField(drag->mimeData())) return false;
        drag->acceptProposedAction();
        // The down-arrow icon is set once per entry, not on every move.
        if (!m_dragIconDown) {
            m_fldLst->setDragIcon(dragIcon("arrowDown"));
            m_dragIconDown = true;
        }
        return true;
    }
    case QEvent::DragLeave:
        m_fldLst->setDragIcon(dragIcon("arrowRight"));
        m_dragIconDown = false;
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!carriesField(drop->mimeData())) return false;
        drop->acceptProposedAction();
        // The field lands in the box it was dropped on.
        m_currentBox = box;
        // Copies the list's selected field into the dropped-on box, and its type with it.
        MoveItem(0);
        m_fldLst->setDragIcon(dragIcon("arrowRight"));
        m_dragIconDown = false;
        return true;
    }
    default:
        return false;
    }
}

// All events of boxes 0 to 3 go to handleFormBoxEvent, and its answer is final. A click on
// filename0 is handled and still passed on; Enter on it is consumed.
bool sqlForm2::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i)
        if (watched == m_fld1[i]) return handleFormBoxEvent(i, event);
    if (watched == m_filename0 && event->type() == QEvent::MouseButtonRelease) {
        filename0_Click();
        return false;
    }
    if (watched == m_filename0 && isEnterKey(event)) {
        filename0_Enter();
        return true;
    }
    // The arrow keys move through the table list; Enter chooses the table.
    if (watched == m_tblGrid && isEnterKey(event)) {
        tblGrid_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tabulon::ui
