/*
 * Builds the Table View window and fills it from the current statement. The constructor lays out a
 * heading label, a data control, a grid bound to that control and a count label on a client widget
 * sized in twips. It anchors them so the grid takes up any resize, and adds the Data menu. load()
 * must run after construction. It copies the query window's database and the current SQL into the
 * data control, then refreshes and writes the count. Mouse moves over the heading or the bare
 * background re-size the active grid's columns.
 */
#include "ui/views/tblFrm.h"

#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/util/Anchoring.h"
#include "ui/util/MenuCommand.h"
#include "ui/views/AnswerExport.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridSizing.h"
#include "ui/views/GridSortCommands.h"
#include "ui/views/WindowLook.h"

#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>

namespace tabulon::ui {

namespace {

// Sizing acts on the active window's Grid1; another window may be active
// (the Database Detail window has none), and that is no failure of ours.
void sizeActiveGrid() {
    // Only std::exception is swallowed; any other exception still leaves the caller.
    try {
        SizeGridColumns();
    } catch (const std::exception&) {
    }
}

} // namespace

tblFrm::tblFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("tblFrm"));
    // Closing unloads: the next use loads the window afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tabulon - Table View"));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    fillBackground(m_client, kWindowFrameColour);
    m_client->resize(twipsToPixels(6840), twipsToPixels(4545));
    m_client->setMouseTracking(true);
    // The filter on the client and on the heading is what drives column sizing on mouse moves.
    // Mouse tracking makes those moves arrive without a pressed button.
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_lbl1 = new QLabel(QStringLiteral("current object"), m_client);
    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    fillLabelBackground(m_lbl1);
    m_lbl1->setMouseTracking(true);
    m_lbl1->installEventFilter(this);
    placeTwips(m_lbl1, 120, 270, 6615, 255);

    m_data1 = new DataControl(m_client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("browse"));
    placeTwips(m_data1, 120, 4050, 1650, 345);

    m_grid1 = new Grid(m_client);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    // One fixed header row and no data rows until Data1 fills the grid; recordCount counts on that
    // header row.
    m_grid1->SetRows(1);
    m_grid1->SetCols(4);
    m_grid1->SetFixedRows(1);
    m_grid1->SetFixedCols(0);
    m_grid1->bindTo(m_data1);
    placeTwips(m_grid1, 120, 540, 6630, 3225);

    m_ct = new QLabel(QStringLiteral("count"), m_client);
    m_ct->setObjectName(QStringLiteral("CT"));
    m_ct->setAlignment(Qt::AlignCenter);
    fillLabelBackground(m_ct);
    placeTwips(m_ct, 120, 3780, 6615, 315);

    auto* anchoring = new Anchoring(m_client);
    anchoring->anchor(m_lbl1, AnchorLeft | AnchorTop | AnchorRight);
    // Only the grid is anchored on all four sides, so a resize grows the grid. The heading stays
    // at the top, and the count label and data control stay at the bottom.
    anchoring->anchor(m_grid1, AnchorAll);
    anchoring->anchor(m_ct, AnchorLeft | AnchorRight | AnchorBottom);
    anchoring->anchor(m_data1, AnchorLeft | AnchorBottom);

    buildMenus();
    move(twipsToPixels(1650), twipsToPixels(1650));
}

tblFrm::~tblFrm() = default;

void tblFrm::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* dataCho = bar->addMenu(QStringLiteral(" Data "));
    dataCho->setObjectName(QStringLiteral("dataCho"));
    addMenuCommand(this, dataCho, "Edit", "editCho", [this] { editCho_Click(); });
    dataCho->addSeparator()->setObjectName(QStringLiteral("sep3"));
    addGridSortCommands(dataCho, m_grid1);
    addAnswerDataCommands(dataCho, m_grid1);
    addMenuCommand(this, nullptr, "E&XIT", "exitOpt", [this] { close(); });
}

// Grid rows minus the fixed header row. Eleven rows give 10 records, and a grid with only its
// header row gives 0.
int tblFrm::recordCount() const {
    return m_grid1->Rows() - 1;
}

void tblFrm::load() {
    // The database is set before the record source, so Refresh opens the statement against the
    // query window's database. With no query window or an empty statement, the values from
    // construction stay.
    if (g_queryWindow) m_data1->SetDatabaseName(g_queryWindow->data1()->DatabaseName());
    if (!g_currentSql.empty()) m_data1->SetRecordSource(QString::fromStdString(g_currentSql));
    m_lbl1->setText(m_data1->RecordSource());
    // The data control opens its record source by itself once loaded.
    if (!m_data1->RecordSource().isEmpty()) m_data1->Refresh();
    // Taken after Refresh, so an 11-row grid reads "count 10".
    m_ct->setText("count " + QString::number(recordCount()));
    m_grid1->SetColWidth(0, 300);
    sizeActiveGrid();
}

bool tblFrm::eventFilter(QObject* watched, QEvent* event) {
    // Moves over the heading size the columns and rewrite the caption as "N Records". Moves over
    // the client size only when no child widget is under the pointer. The event is always passed
    // on, never consumed.
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_lbl1) {
            sizeActiveGrid();
            m_ct->setText(QString::number(recordCount()) + " Records");
        } else if (watched == m_client &&
                   !m_client->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            sizeActiveGrid();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void tblFrm::editCho_Click() {
    // An empty current cell makes Edit do nothing.
    if (!m_grid1->Text().isEmpty()) ShowEditWindow();
}

tblFrm* loadTableView() {
    return WindowRegistry::instance().loadAndRun<tblFrm>();
}

} // namespace tabulon::ui
