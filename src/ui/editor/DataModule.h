// Record operations on one shared recordset: the one a caller hands over, or
// else that of the data control named Data1 in the active window.
#pragma once

#include "core/data/engine/Recordset.h"

#include <memory>

class QWidget;

namespace tabulon::ui {

// A null recordset becomes that of the Data1 control of `window` (the active
// window when none is given); g_recordset then holds it.
void ResolveRecordset(std::shared_ptr<engine::Recordset>& recordset, QWidget* window = nullptr);

// Asks "Are you sure you want to delete this record" and, on Yes, deletes the
// current record and moves to the next one; Data1 of the window then shows
// it. An engine failure is reported once and leaves the record in the file.
void DeleteRecord(std::shared_ptr<engine::Recordset> recordset = nullptr,
                  QWidget* window = nullptr);

} // namespace tabulon::ui
