// The query window's database and table commands: the load step, opening a
// database by the file box, the file dialog and the recent entries, the table
// list, table selection, the refresh and count of the answer, and sorting.
#include "ui/query/sqlForm2.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/data/sqlmodule/SQLmodule.h"
#include "core/data/sqlmodule/SqlText.h"
#include "ui/query/DragIcons.h"
#include "ui/query/FieldList.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/RecentDatabases.h"
#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/shell/optionsFrm.h"
#include "ui/util/FileOpen.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridSizing.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <set>
#include <string>

namespace tabulon::ui {

namespace {

bool hasFolder(const QString& path) {
    return path.contains('\\') || path.contains('/');
}

// What a copy of an Access file lacks (its stored queries, a table not read
// whole) is said once per file in a session, not at every table listing.
void tellMissingParts(engine::Database& db) {
    static std::set<std::string> told;
    const std::string missing = db.MissingParts();
    if (missing.empty() || !told.insert(db.Name()).second) return;
    services().message(QString::fromStdString(missing), programTitle(), MessageIcon::Information,
                       MessageButtons::Ok);
}

} // namespace

void sqlForm2::load() {
    try {
        m_data1->SetDatabaseName(QString::fromStdString(g_databaseName));
        m_data1->SetRecordSource({});
        m_data1->Refresh();
        // The defaults are read through the Options window, which stays loaded.
        auto* options = loadOptionsWindow();
        m_filename0->setText(options->startupDatabase());
        show();
        m_grid1->SetColWidth(0, 300);
        if (readDeniedJustReported()) return;
        buildComboListOps2(0);
        buildComboListOps2(1);
        buildComboListOps1(0);
        buildComboListOps1(1);
        for (QLineEdit* box : m_fld1)
            box->clear();
        m_fldLst->setDragIcon(dragIcon("arrowRight"));
        filename0_Click();
        updateDBmenu({});
        m_ct->clear();
        m_tblGrid->setFocus();
    } catch (const std::exception& e) {
        show();
        ReportDataError(e);
    }
}

QString sqlForm2::tableListDefault(const QString& folder, const QString& file) {
    return hasFolder(file) ? file : folder + '/' + file;
}

void sqlForm2::filename0_Click() {
    // Silent on failure: the user may still be typing the path.
    openFileBoxDatabase(false);
}

void sqlForm2::filename0_Enter() {
    openFileBoxDatabase(true);
}

void sqlForm2::openFileBoxDatabase(bool reportFailure) {
    try {
        if (m_filename0->text().isEmpty()) {
            auto* options = loadOptionsWindow();
            m_filename0->setText(
                tableListDefault(options->startupFolder(), options->startupDatabase()));
        }
        // Another database's answer is no answer to anything asked here.
        if (m_data1->DatabaseName() != m_filename0->text()) showNoAnswer();
        m_data1->SetDatabaseName(m_filename0->text());
        g_currentDatabase = m_filename0->text().toStdString();
        buildTblLst();
    } catch (const std::exception& e) {
        if (reportFailure) ReportDataError(e);
    }
}

void sqlForm2::showNoAnswer() {
    m_data1->CloseAnswer();
    m_ct->clear();
}

void sqlForm2::getfileBtn_Click() {
    try {
        const Value folderValue =
            DataRequest(Value::text(g_databaseName), "ctl", "id", Value::integer(1),
                        Value::text("Startup Directory Path"), "get");
        QString folder = QString::fromStdString(folderValue.toText());
        if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
        const QString path = PickFileToOpen(folder, "Select a database file.", "*.mdb");
        if (!path.isEmpty()) {
            if (m_data1->DatabaseName() != path) showNoAnswer();
            m_filename0->setText(path);
            // The Edit and Detail windows read the database from here too.
            g_currentDatabase = path.toStdString();
        }
        m_data1->SetDatabaseName(m_filename0->text());
        m_data1->SetRecordSource({});
        m_data1->Refresh();
        if (path.isEmpty()) return;
        buildTblLst();
    } catch (const std::exception& e) {
        ReportDataError(e);
        return;
    }
    // Only a database that opened is remembered, and a list that cannot be
    // written does not undo the open.
    try {
        updateDBmenu(m_filename0->text());
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

void sqlForm2::buildTblLst() {
    g_database = engine::DBEngine::OpenDatabase(m_filename0->text().toStdString());
    tellMissingParts(*g_database);
    m_tblGrid->SetRows(2);
    m_tblGrid->Clear();
    try {
        for (const engine::TableDef& table : g_database->TableDefs())
            m_tblGrid->AddItem(QString::fromStdString(table.name).trimmed());
    } catch (const std::exception&) {
        // Listing goes on with what it has.
    }
    m_tblGrid->SetColWidth(0, 1500);
    m_data1->SetRecordSource({});
    showNoAnswer(); // no table is chosen in the new list
    update();
}

void sqlForm2::updateDBmenu(const QString& dbNameVar) {
    const std::vector<std::string> recent =
        recordRecentDatabase(g_databaseName, dbNameVar.toStdString());
    for (int k = 0; k < 3; ++k) {
        m_dbOpt[k]->setText(k < static_cast<int>(recent.size())
                                ? QString::fromStdString(recent[k])
                                : QStringLiteral("Database %1").arg(k + 1));
    }
}

void sqlForm2::dbOpt_Click(int entry) {
    QAction* action = m_dbOpt[entry - 1];
    if (action->text() == QStringLiteral("Database %1").arg(entry)) {
        services().beep();
        return;
    }
    m_filename0->setText(action->text());
    filename0_Click();
    try {
        updateDBmenu(m_filename0->text());
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

void sqlForm2::tblGrid_Click() {
    // The empty header row names no table; a click on it changes nothing.
    if (m_tblGrid->Row() < m_tblGrid->FixedRows()) return;
    m_tblGrid->SetColWidth(0, 1700);
    m_selectedTable = m_tblGrid->Text();
    if (m_selectedTable.isEmpty()) {
        m_tblGrid->RemoveItem(m_tblGrid->Row());
        if (readDeniedJustReported()) return;
        try {
            refrshAll();
        } catch (const std::exception&) {
            m_ct->clear(); // the failed refresh left no answer to count
        }
        return;
    }
    try {
        m_data1->SetRecordSource(m_selectedTable);
        // Names that are not plain are bracketed, so "Order Details" runs.
        g_currentSql = tableSelectSql(m_selectedTable.toStdString());
        // The field list has just reported a table it may not read; the
        // refresh would only report it again. A 3112 reported earlier, for
        // another table, does not stop this one.
        if (!buildListBox() && readDeniedJustReported()) return;
        refrshAll();
    } catch (const std::exception& e) {
        m_ct->clear();
        ReportDataError(e);
    }
}

void sqlForm2::refOpt_Click() {
    try {
        refrshAll();
    } catch (const std::exception& e) {
        showNoAnswer();
        ReportDataError(e);
    }
}

void sqlForm2::refrshAll() {
    m_data1->Refresh();
    SizeGridColumns(this);
    m_grid1->viewport()->update();
    update();
    refreshCT();
}

void sqlForm2::refreshCT() {
    try {
        const std::int64_t count = m_data1->RecordCount();
        if (count >= 0) m_ct->setText(QString::number(count) + "  records");
    } catch (const std::exception&) {
        // The caption keeps its text when the count cannot be read.
    }
}

void sqlForm2::sortCommand(int order) {
    QWidget* active = focusWidget();
    try {
        if (active == m_tblGrid)
            m_tblGrid->Sort(order);
        else if (active == m_grid1)
            m_grid1->Sort(order);
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

void sqlForm2::showOptionsWindow() {
    try {
        auto* options = loadOptionsWindow();
        options->show();
        options->raise();
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

} // namespace tabulon::ui
