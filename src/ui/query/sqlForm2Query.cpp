// The operator lists and the commands that turn the query form into SQL and
// show the answer: buildSQL, "Run ", "SQL ", "Answer Table ", "Show All
// Records" and the reminder when there is nothing to run.
#include "ui/query/sqlForm2.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/data/sqlmodule/SQLmodule.h"
#include "core/data/sqlmodule/SqlText.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/Services.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridSizing.h"
#include "ui/views/ShowWindow.h"
#include "ui/views/tblFrm.h"
#include "ui/views/tblSqlFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace tabulon::ui {

QString sqlForm2::selectedText(QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void sqlForm2::buildComboListOps1(int i) {
    m_op1[i]->clear();
    g_database = engine::DBEngine::OpenDatabase(g_databaseName);
    g_recordset = g_database->OpenRecordset("Select * From Operators Where type not like'*join*';");
    if (g_recordset->EOF_()) return;
    g_recordset->MoveFirst();
    while (!g_recordset->EOF_()) {
        m_op1[i]->addItem(QString::fromStdString(g_recordset->Collect("op").toText()));
        g_recordset->MoveNext();
    }
}

void sqlForm2::buildComboListOps2(int i) {
    m_op2[i]->clear();
    for (const char* word : {"", "AND", "OR", "NOT"})
        m_op2[i]->addItem(QString(word));
}

const FieldTypeEntry* sqlForm2::chosenTableColumn(const QString& name) const {
    if (name.isEmpty() || m_fieldTypesTable.compare(m_selectedTable, Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const FieldTypeEntry& column : m_fieldTypes)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0) return &column;
    return nullptr;
}

void sqlForm2::buildSQL() {
    // Both rows are built from what the form shows now. A row whose field box
    // is empty, or names no column of the chosen table, counts for nothing:
    // no field and no value is a row the builder skips.
    auto fillRow = [this](int row, int box, int list) {
        ParameterRow& r = g_parameterRows[row];
        r.table = m_selectedTable.toStdString();
        r.operatorWord = selectedText(m_op1[list]).toStdString();
        r.joinWord = selectedText(m_op2[list]).toStdString();
        const FieldTypeEntry* column = chosenTableColumn(m_fld1[box]->text());
        if (!column) {
            r.field.clear();
            r.typeName.clear();
            r.value = Value();
            return;
        }
        r.field = column->name.toStdString();
        // The column's own type, also when its name was typed by hand.
        r.typeName = column->typeName.toStdString();
        r.value = static_cast<const SearchValueSource*>(m_searchValues[list].get());
    };
    fillRow(1, 0, 0);
    fillRow(2, 2, 1);
    if (!selectedText(m_op1[0]).isEmpty() || !selectedText(m_op1[1]).isEmpty()) {
        const Value sql = CriteriaQuery(Value::text(m_data1->DatabaseName().toStdString()),
                                        g_parameterRows, "sql");
        g_currentSql = sql.toText();
    } else {
        m_fld1[0]->setFocus();
    }
}

void sqlForm2::runOpt_Click() {
    try {
        buildSQL();
        if (g_currentSql.empty()) {
            noParmsMsg();
            return;
        }
        m_data1->SetRecordSource(QString::fromStdString(g_currentSql));
        m_data1->Refresh();
        m_ct->setText(QString::number(m_data1->RecordCount()) + "  records");
        SizeGridColumns(this);
        m_grid1->viewport()->update();
    } catch (const std::exception& e) {
        showNoAnswer();
        ReportDataError(e);
    }
}

void sqlForm2::sqlOpt_Click() {
    sqlCommand();
}

bool sqlForm2::sqlCommand() {
    try {
        buildSQL();
        if (!g_currentSql.empty()) {
            showLoadedWindow(&loadSqlAnswerWindow);
            return true;
        }
        const QString table = m_tblGrid->Text();
        if (table.isEmpty()) {
            noParmsMsg();
            return true;
        }
        g_currentSql = tableSelectSql(table.toStdString());
        return true;
    } catch (const std::exception& e) {
        ReportDataError(e);
        return false;
    }
}

void sqlForm2::tblOpt_Click() {
    // A statement the engine refused was reported once; the Table View
    // would only repeat it.
    if (!sqlCommand()) return;
    refreshCT();
    if (g_currentSql.empty()) return;
    try {
        showLoadedWindow(&loadTableView);
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

void sqlForm2::allCho_Click() {
    const QString table = m_tblGrid->Text();
    if (table.isEmpty()) return;
    try {
        m_data1->SetRecordSource(table);
        g_currentSql = "Select * From " + fromListName(table.toStdString()) + " ; ";
        refrshAll();
    } catch (const std::exception& e) {
        showNoAnswer();
        ReportDataError(e);
    }
}

void sqlForm2::noParmsMsg() {
    services().beep();
    m_fld1[0]->setFocus();
    services().message(QStringLiteral("Enter query parameters "), programTitle(), MessageIcon::None,
                       MessageButtons::Ok);
}

} // namespace tabulon::ui
