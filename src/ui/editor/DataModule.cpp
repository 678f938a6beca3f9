/*
 * Resolves which recordset a record operation works on, and deletes a record from it after
 * confirmation. ResolveRecordset fills a null recordset from the Data1 data control of the given
 * window, or of the active one, and stores the result in g_recordset. DeleteRecord calls it first,
 * lets Data1 validate when it shows that same recordset, asks, deletes and moves on, then has
 * Data1 show the new current record.
 */
#include "ui/editor/DataModule.h"

#include "core/base/JetError.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/Services.h"
#include "ui/views/DataControl.h"

#include <QApplication>
#include <QWidget>

namespace tabulon::ui {

namespace {

// Null when there is neither a given nor an active window, or when the window has no child named
// Data1.
DataControl* data1Of(QWidget* window) {
    if (!window) window = QApplication::activeWindow();
    return window ? window->findChild<DataControl*>(QStringLiteral("Data1")) : nullptr;
}

} // namespace

void ResolveRecordset(std::shared_ptr<engine::Recordset>& recordset, QWidget* window) {
    if (!recordset) {
        if (DataControl* data1 = data1Of(window)) recordset = data1->Recordset();
    }
    // g_recordset is set even when the recordset is still null here.
    g_recordset = recordset;
}

void DeleteRecord(std::shared_ptr<engine::Recordset> recordset, QWidget* window) {
    ResolveRecordset(recordset, window);
    DataControl* data1 = data1Of(window);
    // Validation and redisplay apply only when Data1 shows this very recordset; one handed over
    // for another source is deleted without them.
    const bool shownByData1 = data1 && data1->Recordset() == recordset;
    if (shownByData1 && !data1->Validate()) return;
    const MessageAnswer answer = services().message(
        QStringLiteral("Are you sure you want to delete this record"),
        QStringLiteral("Delete with CAUTION"), MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) return;
    try {
        if (!recordset)
            throw JetError(JetErrorCode::NoCurrentRecord,
                           "There is no record source to delete from", "DataModule");
        recordset->Delete();
        recordset->MoveNext();
    } catch (const std::exception& e) {
        // The record stays on screen as it was, with whatever was typed.
        ReportDataError(e);
        return;
    }
    if (shownByData1) data1->ShowCurrentRecord();
}

} // namespace tabulon::ui
