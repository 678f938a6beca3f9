/*
 * A window that lists the saved queries of the SQL table in Grid1 through a DataControl, with a
 * count below it. load() points the data control at g_databaseName and the SQL record source,
 * refreshes, and shows the row count without the header. The Load command or a double-click on a
 * data row copies that row's database path, table name and SQL into the query window. It then runs
 * that window's open, refresh, run and table steps in turn, and any std::exception on the way is
 * reported by ReportDataError.
 */
#include "ui/views/loadSQLfrm.h"

#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/util/Anchoring.h"
#include "ui/util/MenuCommand.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridSortCommands.h"
#include "ui/views/SavedQueryStore.h"
#include "ui/views/WindowLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

namespace tabulon::ui {

namespace {

// Columns of the SQL table, by position.
constexpr int kTableNameCol = 2;
constexpr int kSqlCol = 3;
// Positions 4 and 5 together give the saved database path, folder first, then file name.
constexpr int kFileNameCol = 4;
constexpr int kPathCol = 5;

// Looks up a query-window control by object name and throws std::logic_error when it is absent;
// loadSavedQuery catches that and reports it.
template <typename T>
T* queryWindowChild(const char* name) {
    T* found = g_queryWindow->findChild<T*>(QString::fromLatin1(name));
    if (!found) throw std::logic_error(std::string("The query window has no control ") + name);
    return found;
}

} // namespace

loadSQLfrm::loadSQLfrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("loadSQLfrm"));
    // Closing unloads: the next use loads the window afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tabulon - Load SQL"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    fillBackground(client, kWindowFrameColour);
    client->resize(twipsToPixels(6840), twipsToPixels(4890));
    setCentralWidget(client);

    m_lbl1 = new QLabel(QStringLiteral("Saved SQL's"), client);
    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    fillLabelBackground(m_lbl1);
    placeTwips(m_lbl1, 120, 90, 6615, 255);

    m_data1 = new DataControl(client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("browse"));
    placeTwips(m_data1, 120, 4545, 1650, 345);

    m_grid1 = new Grid(client);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    // The grid starts as the header row alone.
    m_grid1->SetRows(1);
    m_grid1->SetCols(4);
    m_grid1->SetFixedRows(1);
    m_grid1->SetFixedCols(0);
    m_grid1->bindTo(m_data1);
    placeTwips(m_grid1, 120, 360, 6630, 3900);
    connect(m_grid1, &Grid::DblClick, this, &loadSQLfrm::Grid1_DblClick);

    m_ct = new QLabel(QStringLiteral("count"), client);
    m_ct->setObjectName(QStringLiteral("CT"));
    m_ct->setAlignment(Qt::AlignCenter);
    fillLabelBackground(m_ct);
    placeTwips(m_ct, 120, 4275, 6615, 315);

    auto* anchoring = new Anchoring(client);
    anchoring->anchor(m_lbl1, AnchorLeft | AnchorTop | AnchorRight);
    // The grid grows with the window both ways, the count label stays on the bottom edge and the
    // data control stays in the bottom-left corner.
    anchoring->anchor(m_grid1, AnchorAll);
    anchoring->anchor(m_ct, AnchorLeft | AnchorRight | AnchorBottom);
    anchoring->anchor(m_data1, AnchorLeft | AnchorBottom);

    buildMenus();
    move(twipsToPixels(1575), twipsToPixels(1770));
}

loadSQLfrm::~loadSQLfrm() = default;

void loadSQLfrm::buildMenus() {
    QMenuBar* bar = menuBar();
    addMenuCommand(this, nullptr, "Load", "loadOpt", [this] { loadOpt_Click(); });
    QMenu* sortOpt = bar->addMenu(QStringLiteral("Sort"));
    sortOpt->setObjectName(QStringLiteral("sortOpt"));
    addGridSortCommands(sortOpt, m_grid1);
    addMenuCommand(this, nullptr, "E&XIT", "exitOpt", [this] { close(); });
}

void loadSQLfrm::load() {
    m_data1->SetDatabaseName(QString::fromStdString(g_databaseName));
    m_data1->SetRecordSource(QStringLiteral("SQL"));
    m_data1->Refresh();
    // The header row is not counted: a grid of 13 rows shows "count 12".
    m_ct->setText("count " + QString::number(m_grid1->Rows() - 1));
}

// An empty current cell also stops the load, with the same warning.
void loadSQLfrm::loadOpt_Click() {
    // The header row names the columns; it is no saved query.
    if (m_grid1->Text().isEmpty() || m_grid1->Row() < 1) {
        services().beep();
        services().message(QStringLiteral("Select an SQL/table from the list"), programTitle(),
                           MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    loadSavedQuery(m_grid1->Row());
}

void loadSQLfrm::Grid1_DblClick() {
    // Only the header row: there is no saved query to load.
    if (m_grid1->Rows() <= 1 || m_grid1->Row() < 1) return;
    // Unlike the Load command, an empty current cell does not stop a double-click.
    loadSavedQuery(m_grid1->Row());
}

void loadSQLfrm::loadSavedQuery(int row) {
    // Without an open query window the load does nothing and says nothing.
    if (!g_queryWindow) return;
    try {
        const QString path = savedDatabasePath(m_grid1->TextMatrix(row, kPathCol),
                                               m_grid1->TextMatrix(row, kFileNameCol));
        // All four lookups run before any control changes, so a missing one leaves the query
        // window untouched.
        auto* fileBox = queryWindowChild<QLineEdit>("filename0");
        auto* tables = queryWindowChild<Grid>("tblGrid");
        auto* answer = queryWindowChild<Grid>("Grid1");
        auto* count = queryWindowChild<QLabel>("ct");

        fileBox->setText(path);
        g_queryWindow->data1()->SetDatabaseName(path);
        tables->Clear();
        tables->SetText(m_grid1->TextMatrix(row, kTableNameCol));
        // The statement is stored in the shared global before the run step below.
        g_currentSql = m_grid1->TextMatrix(row, kSqlCol).toStdString();
        g_queryWindow->show();
        answer->Clear();
        count->clear();
        g_queryWindow->filename0_Click();
        g_queryWindow->updateDBmenu(fileBox->text());
        // A database that cannot be opened stops the load here, with one message.
        g_queryWindow->refrshAll();
        g_queryWindow->runOpt_Click();
        // Run reported a statement the engine refused; the views would only
        // repeat that message.
        if (!g_queryWindow->data1()->Recordset()) return;
        g_queryWindow->tblOpt_Click();
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

// Goes through the same registry that showLoadedWindow searches when a load fails.
loadSQLfrm* loadLoadSqlWindow() {
    return WindowRegistry::instance().loadAndRun<loadSQLfrm>();
}

} // namespace tabulon::ui
