// The Database Detail window's four lists: filled from the database's
// catalog one after the other, then sorted and counted; a click on a query
// opens it in the Table View window.
#include "ui/detail/ObjectsFrm.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/tblFrm.h"

#include <QLabel>

#include <functional>

namespace tabulon::ui {

namespace {

enum List { Tables, Queries, Forms, Modules };

// Names are listed without leading blanks; trailing ones stay.
QString listedName(const std::string& name) {
    std::size_t start = 0;
    while (start < name.size() && name[start] == ' ')
        ++start;
    return QString::fromStdString(name.substr(start));
}

// The names one enumeration yields; a failing enumeration ends with what it
// had so far.
std::vector<std::string> collect(const std::function<void(std::vector<std::string>&)>& walk) {
    std::vector<std::string> names;
    try {
        walk(names);
    } catch (const std::exception&) {
    }
    return names;
}

std::vector<std::string> documentsOf(const engine::Database& db, const char* container) {
    return collect([&](std::vector<std::string>& names) {
        for (const engine::Container& c : db.Containers()) {
            // Exact, as the catalog spells it: "forms" is not "Forms".
            if (c.name != container) continue;
            for (const engine::Document& d : c.documents)
                names.push_back(d.name);
        }
    });
}

} // namespace

void ObjectsFrm::setExamining(const QString& what) {
    setWindowTitle(QStringLiteral("Examining  ") + what);
}

void ObjectsFrm::loadDBobjects() {
    const QString path = QString::fromStdString(g_currentDatabase);
    m_data1->SetDatabaseName(path);
    m_data1->SetRecordSource({});
    using Fill = void (ObjectsFrm::*)();
    const std::array<std::pair<const char*, Fill>, 4> fills = {
        {{"Tables", &ObjectsFrm::buildGrid2},
         {"Queries", &ObjectsFrm::buildGrid3},
         {"Forms", &ObjectsFrm::buildGrid4},
         {"Modules", &ObjectsFrm::buildGrid5}}};
    m_openFailed = false;
    for (const auto& [what, fill] : fills) {
        setExamining(path + QStringLiteral("  -  ") + QString::fromLatin1(what) +
                     QStringLiteral("..."));
        (this->*fill)();
        if (m_openFailed) break;
    }
    setExamining(path);
    if (m_openFailed) {
        // Reported once already; the lists say plainly that nothing was read.
        for (Grid* grid : m_grids)
            emptyList(grid);
        sortAndCount();
        return;
    }
    refrshAll();
}

bool ObjectsFrm::openDatabase() {
    try {
        m_database = engine::DBEngine::OpenDatabase(g_currentDatabase);
        return true;
    } catch (const std::exception& e) {
        m_database.reset();
        m_openFailed = true;
        ReportDataError(e);
        return false;
    }
}

void ObjectsFrm::emptyList(Grid* grid) {
    grid->SetRows(2);
    grid->SetTextMatrix(1, 0, {});
}

void ObjectsFrm::fillList(Grid* grid, const std::vector<std::string>& names) {
    emptyList(grid);
    for (const std::string& name : names)
        grid->AddItem(listedName(name));
    if (!names.empty()) grid->RemoveItem(1);
    grid->viewport()->update();
    update();
}

void ObjectsFrm::buildGrid2() {
    if (!openDatabase()) return;
    fillList(m_grids[Tables], collect([this](std::vector<std::string>& names) {
                 for (const engine::TableDef& t : m_database->TableDefs())
                     names.push_back(t.name);
             }));
}

void ObjectsFrm::buildGrid3() {
    if (!openDatabase()) return;
    fillList(m_grids[Queries], collect([this](std::vector<std::string>& names) {
                 const auto queries = m_database->QueryDefs();
                 for (int i = 0; i < queries.Count(); ++i)
                     names.push_back(queries[i].name);
             }));
}

void ObjectsFrm::buildGrid4() {
    if (!openDatabase()) return;
    fillList(m_grids[Forms], documentsOf(*m_database, "Forms"));
}

void ObjectsFrm::buildGrid5() {
    if (!openDatabase()) return;
    fillList(m_grids[Modules], documentsOf(*m_database, "Modules"));
}

void ObjectsFrm::refrshAll() {
    try {
        m_data1->Refresh();
    } catch (const std::exception& e) {
        services().beep();
        ReportDataError(e);
        return;
    }
    sortAndCount();
}

void ObjectsFrm::sortAndCount() {
    for (Grid* grid : m_grids)
        if (grid->TextMatrix(1, 0).isEmpty()) grid->RemoveItem(1);
    for (Grid* grid : m_grids) {
        grid->Sort(1);
        grid->viewport()->update();
    }
    for (int i = 0; i < 4; ++i) {
        const Grid* grid = m_grids[i];
        const bool empty = grid->TextMatrix(1, 0).isEmpty();
        m_counts[i]->setText(QStringLiteral("count ") +
                             QString::number(grid->Rows() - (empty ? 2 : 1)));
    }
}

void ObjectsFrm::listClicked(int index) {
    const QString name = m_grids[index]->Text();
    // Only the blank row of an empty list is blank; tables, forms and
    // modules open nothing.
    if (name.isEmpty() || index != Queries) return;
    m_data1->SetRecordSource(name);
    refrshAll();
    openQueryInTableView(name);
}

void ObjectsFrm::openQueryInTableView(const QString& name) {
    try {
        WindowRegistry& registry = WindowRegistry::instance();
        tblFrm* view = registry.find<tblFrm>();
        if (!view) {
            view = registry.load<tblFrm>();
            // A first use runs the window's own load step on the current
            // statement; what is set below overrides it, so its failure
            // is not this click's.
            try {
                view->load();
            } catch (const std::exception&) {
            }
        }
        view->data1()->SetDatabaseName(m_data1->DatabaseName());
        view->data1()->SetRecordSource(name);
        view->show();
        view->raise();
        view->data1()->Refresh();
        view->lbl1()->setText(QStringLiteral("Query:  ") + view->data1()->RecordSource());
        view->ct()->setText(QStringLiteral("count ") + QString::number(view->grid1()->Rows() - 1));
        view->update();
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

} // namespace tabulon::ui
