// The Edit window's commands: the field list, picking and releasing slots,
// New, Delete and Refresh.
#include "ui/editor/DataModule.h"
#include "ui/editor/EditableCopy.h"
#include "ui/editor/editFrm.h"

#include "core/base/JetError.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/Services.h"
#include "ui/views/DataControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace tabulon::ui {

namespace {

// A value box holding exactly this text counts as a free slot: fldLst_DblClick fills the first box
// that shows it, and releaseSlot writes it back.
const QString kFreeSlot = QStringLiteral("New Field");

} // namespace

// Data1 is refreshed first, so its database and read-only state are current before that database
// is published as g_database and its record source is opened to list the field names. Any failure,
// including the case where no database is open, goes to ReportDataError. A failure raised before
// clear() leaves the old list in place.
void editFrm::fillFieldList() {
    try {
        m_data1->Refresh();
        showReadOnlyState();
        g_database = m_data1->Database();
        if (!g_database)
            throw JetError(JetErrorCode::FileNotFound,
                           "No database is open: choose one in the query window, then open the "
                           "Edit window again",
                           "editFrm");
        // g_recordset is program-wide state. It is replaced here by a recordset over Data1's
        // current record source, which is the source refOpt_Click may just have copied from the
        // query window.
        g_recordset = g_database->OpenRecordset(m_data1->RecordSource().toStdString());
        m_fldLst->clear();
        for (engine::Field& field : g_recordset->GetFields())
            m_fldLst->addItem(QString::fromStdString(field.Name()));
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

// The field named by the double-click is refused with a beep if any label already shows it, so one
// field never sits in two boxes. Otherwise it takes the lowest-numbered box still showing the
// free-slot text. When all ten are taken, the limit message is shown.
void editFrm::fldLst_DblClick() {
    const QList<QListWidgetItem*> selected = m_fldLst->selectedItems();
    if (selected.isEmpty()) return;
    const QString name = selected.first()->text();
    for (QLabel* label : m_lbl1) {
        if (label->text() == name) {
            services().beep();
            services().message(QStringLiteral("That field already exists!"),
                               QStringLiteral("Sorry"), MessageIcon::Critical, MessageButtons::Ok);
            return;
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        QLineEdit* box = m_fld1[static_cast<std::size_t>(i)];
        if (box->text() != kFreeSlot) continue;
        QLabel* label = m_lbl1[static_cast<std::size_t>(i)];
        box->show();
        m_data1->bind(box, name);
        label->show();
        // The label's text is how rmv1Opt_Click later finds this slot, by matching it against the
        // field bound to the focused box.
        label->setText(name);
        update();
        return;
    }
    services().message(QStringLiteral("I am limited to 10 editable fields"),
                       QStringLiteral("Sorry"), MessageIcon::Critical, MessageButtons::Ok);
}

// Puts slot i back in its free state. rmv1Opt_Click calls it for one slot and rmvAllOpt_Click for
// all ten.
void editFrm::releaseSlot(int i) {
    QLabel* label = m_lbl1[static_cast<std::size_t>(i)];
    QLineEdit* box = m_fld1[static_cast<std::size_t>(i)];
    label->hide();
    label->setText(QStringLiteral("Field Label"));
    box->hide();
    // Unbound first, so that the free-slot text is never written.
    m_data1->unbind(box);
    box->setText(kFreeSlot);
}

// Data1 names the field bound to the focused widget. An empty name means the focus is on no bound
// box, and that brings the beep and prompt. Otherwise the slot whose label carries that name is
// released.
void editFrm::rmv1Opt_Click() {
    const QString name = m_data1->boundField(focusWidget());
    if (name.isEmpty()) {
        services().beep();
        services().message(QStringLiteral("Please select a field to be removed"), programTitle(),
                           MessageIcon::Critical, MessageButtons::Ok);
        return;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (m_lbl1[static_cast<std::size_t>(i)]->text() == name) {
            releaseSlot(i);
            return;
        }
    }
}

void editFrm::rmvAllOpt_Click() {
    for (int i = 0; i < kSlots; ++i)
        releaseSlot(i);
}

// With a read-only source, New only brings the offer of an editable copy. Pending edits are saved
// first, and a refused save stops here, so typed values are never lost to the new record.
void editFrm::addNewBtn_Click() {
    if (m_readOnly) {
        offerEditableCopy();
        return;
    }
    // What was typed into the current record goes in first.
    if (m_data1->hasPendingEdits() && !m_data1->UpdateRecord()) return;
    const auto recordset = m_data1->Recordset();
    try {
        if (!recordset)
            throw JetError(JetErrorCode::NoCurrentRecord,
                           "There is no record source to add to: choose a table in the query "
                           "window, then Refresh",
                           "editFrm");
        // The blank record is added and saved at once. Refresh runs only after a successful save,
        // so the bar and boxes then see the new record.
        recordset->AddNew();
        try {
            recordset->Update();
        } catch (...) {
            // The refused record is dropped; nothing half-made stays behind.
            recordset->CancelUpdate();
            throw;
        }
        m_data1->Refresh();
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

// Delete is handed to DeleteRecord with this window. A read-only source gets the editable-copy
// offer instead.
void editFrm::delBtn_Click() {
    if (m_readOnly) {
        offerEditableCopy();
        return;
    }
    DeleteRecord(nullptr, this);
}

void editFrm::refOpt_Click() {
    // When the query window exists, its current record source is taken. Without it, Data1 keeps
    // its own source, and the field list is rebuilt either way.
    if (g_queryWindow) m_data1->SetRecordSource(g_queryWindow->data1()->RecordSource());
    fillFieldList();
}

void editFrm::offerEditableCopy() {
    // An empty path means the offer was declined or no copy was made, and nothing changes.
    // Otherwise Data1 moves to the copy, and fillFieldList re-runs showReadOnlyState for it.
    const QString copy = offerAndMakeEditableCopy(m_data1->DatabaseName(), this);
    if (copy.isEmpty()) return;
    m_data1->SetDatabaseName(copy);
    fillFieldList();
}

} // namespace tabulon::ui
