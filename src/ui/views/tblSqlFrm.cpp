/*
 * Builds the SQL / Answer window: a text box holding the current statement above a grid bound to a
 * data control, a count label below, and Query and Data menus. load() copies the query window's
 * database and g_currentSql into the box and the data control, then refreshes. While g_currentSql
 * is non-empty, the box snaps back to it after any other edit. Refresh re-runs the box's text
 * against the database named in the query window's "filename0" box. Save appends a row to the
 * "sql" table of g_databaseName, and Load shows the Load SQL window. runSqlAnswerCommand runs a
 * member command on this window, loading it first if needed.
 */
#include "ui/views/tblSqlFrm.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/util/Anchoring.h"
#include "ui/util/MenuCommand.h"
#include "ui/views/AnswerExport.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridSizing.h"
#include "ui/views/GridSortCommands.h"
#include "ui/views/SavedQueryStore.h"
#include "ui/views/ShowWindow.h"
#include "ui/views/WindowLook.h"
#include "ui/views/loadSQLfrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace tabulon::ui {

namespace {

// Converted on each call, so it always reflects the latest g_currentSql.
QString currentSql() {
    return QString::fromStdString(g_currentSql);
}

} // namespace

tblSqlFrm::tblSqlFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("tblSqlFrm"));
    // Closing unloads: the next use loads the window afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tabulon - SQL / Answer"));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    fillBackground(m_client, kWindowFrameColour);
    m_client->resize(twipsToPixels(7050), twipsToPixels(4935));
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_label1 = new QLabel(QStringLiteral("SQL / Query code"), m_client);
    m_label1->setObjectName(QStringLiteral("Label1"));
    fillBackground(m_label1, kLightYellow);
    placeTwips(m_label1, 180, 45, 6705, 255);

    m_sqlCode = new QPlainTextEdit(QStringLiteral("sql"), m_client);
    m_sqlCode->setObjectName(QStringLiteral("sqlCode"));
    m_sqlCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(m_sqlCode, 180, 315, 6700, 825);
    // Every change goes through sqlCode_Change, including the setPlainText calls made in load and
    // in the snap-back itself.
    connect(m_sqlCode, &QPlainTextEdit::textChanged, this, &tblSqlFrm::sqlCode_Change);

    m_data1 = new DataControl(m_client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("data"));
    placeTwips(m_data1, 2580, 1080, 1845, 345);

    m_grid1 = new Grid(m_client);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    m_grid1->SetRows(2);
    m_grid1->SetCols(2);
    m_grid1->SetFixedRows(1);
    m_grid1->SetFixedCols(1);
    m_grid1->setToolTip(QStringLiteral("Viewer"));
    m_grid1->bindTo(m_data1);
    placeTwips(m_grid1, 180, 1350, 6705, 3120);
    // A click recounts the records; a double-click copies the current cell's text to the
    // clipboard.
    connect(m_grid1, &Grid::Click, this, &tblSqlFrm::setCountCaption);
    connect(m_grid1, &Grid::DblClick, this, [this] { CopyToClipboard(m_grid1->Text()); });

    m_ct = new QLabel(QStringLiteral("ct"), m_client);
    m_ct->setObjectName(QStringLiteral("ct"));
    m_ct->setAlignment(Qt::AlignCenter);
    fillBackground(m_ct, Qt::white);
    placeTwips(m_ct, 180, 4500, 6705, 255);

    // The data control sits under the grid's top edge, as designed.
    m_grid1->raise();

    // Unlike in Table View, the data control is not anchored, so it keeps its place when the
    // window resizes.
    auto* anchoring = new Anchoring(m_client);
    anchoring->anchor(m_label1, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_sqlCode, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_grid1, AnchorAll);
    anchoring->anchor(m_ct, AnchorLeft | AnchorRight | AnchorBottom);

    buildMenus();
    move(twipsToPixels(1290), twipsToPixels(1710));
}

tblSqlFrm::~tblSqlFrm() = default;

void tblSqlFrm::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* qryOpt = bar->addMenu(QStringLiteral("Query"));
    qryOpt->setObjectName(QStringLiteral("qryOpt"));
    addMenuCommand(this, qryOpt, "Refresh", "refOpt", [this] { ansBtn_Click(); });
    addMenuCommand(this, qryOpt, "Save", "qSaveOpt", [this] { qSaveOpt_Click(); });
    addMenuCommand(this, qryOpt, "Load", "qLoadOpt", [this] { qLoadOpt_Click(); });

    QMenu* dataCho = bar->addMenu(QStringLiteral(" Data "));
    dataCho->setObjectName(QStringLiteral("dataCho"));
    addMenuCommand(this, dataCho, "Edit", "editCho", [this] { editCho_Click(); });
    dataCho->addSeparator()->setObjectName(QStringLiteral("sep3"));
    addGridSortCommands(dataCho, m_grid1);
    addAnswerDataCommands(dataCho, m_grid1);

    addMenuCommand(this, nullptr, "E&XIT", "exitOpt", [this] { close(); });
}

void tblSqlFrm::load() {
    if (g_queryWindow) m_data1->SetDatabaseName(g_queryWindow->data1()->DatabaseName());
    if (!g_currentSql.empty()) {
        m_sqlCode->setPlainText(currentSql());
        m_data1->SetRecordSource(currentSql());
    }
    m_grid1->SetColWidth(0, 300);
    update();
    // Leaving the caption empty lets the first background mouse move fill it in, since
    // backgroundMouseMove acts only on an empty or "ct" caption.
    m_ct->clear();
    // The data control opens its record source by itself once loaded.
    if (!m_data1->RecordSource().isEmpty()) m_data1->Refresh();
}

void tblSqlFrm::sqlCode_Change() {
    // setPlainText below raises textChanged again; the flag makes that nested call return at once
    // instead of recursing. With g_currentSql "SELECT * FROM t", typing "x" puts "SELECT * FROM t"
    // back in the box. An empty g_currentSql leaves the box free to edit.
    if (m_snappingBack) return;
    if (!g_currentSql.empty() && m_sqlCode->toPlainText() != currentSql()) {
        m_snappingBack = true;
        m_sqlCode->setPlainText(currentSql());
        m_snappingBack = false;
    }
    setCountCaption();
}

void tblSqlFrm::setCountCaption() {
    // The design grid of 2 rows shows "1 Records"; the header row is never counted.
    m_ct->setText(QString::number(m_grid1->Rows() - 1) + " Records");
}

void tblSqlFrm::backgroundMouseMove() {
    const QString caption = m_ct->text();
    // Acts only while the caption is empty or still the design text "ct", in any case. Once a
    // count is shown, background moves leave both the caption and the columns alone.
    if (!caption.isEmpty() && caption.toUpper() != QStringLiteral("CT")) return;
    setCountCaption();
    try {
        SizeGridColumns();
    } catch (const std::exception&) {
        // Another window is active: its grid is not this window's to size.
    }
}

bool tblSqlFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!m_client->childAt(move->position().toPoint())) backgroundMouseMove();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The database comes from the query window's "filename0" box when it exists, otherwise it stays as
// it was. The source is the box's text. On failure the caption is still recounted before the
// report, so it matches what the grid holds.
void tblSqlFrm::ansBtn_Click() {
    try {
        if (g_queryWindow) {
            if (auto* box = g_queryWindow->findChild<QLineEdit*>(QStringLiteral("filename0")))
                m_data1->SetDatabaseName(box->text());
        }
        m_data1->SetRecordSource(m_sqlCode->toPlainText());
        m_data1->Refresh();
        SizeGridColumns();
        setCountCaption();
    } catch (const std::exception& e) {
        setCountCaption();
        ReportDataError(e);
    }
}

void tblSqlFrm::qSaveOpt_Click() {
    try {
        // Each save reopens both; assigning the shared pointers lets go of the previous pair.
        m_saveDatabase = engine::DBEngine::OpenDatabase(g_databaseName);
        m_saveRecordset = m_saveDatabase->OpenRecordset("sql");
        // The row is given the record source, the box's text and the database name, in that order.
        appendSavedQuery(*m_saveRecordset, {m_data1->RecordSource(), m_sqlCode->toPlainText(),
                                            m_data1->DatabaseName()});
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

void tblSqlFrm::qLoadOpt_Click() {
    try {
        // A failure to open the Load SQL window is reported here and goes no further.
        showLoadedWindow(&loadLoadSqlWindow);
    } catch (const std::exception& e) {
        ReportDataError(e);
    }
}

void tblSqlFrm::editCho_Click() {
    if (!m_grid1->Text().isEmpty()) ShowEditWindow();
}

tblSqlFrm* loadSqlAnswerWindow() {
    return WindowRegistry::instance().loadAndRun<tblSqlFrm>();
}

// Takes a member command such as &tblSqlFrm::qSaveOpt_Click.
void runSqlAnswerCommand(void (tblSqlFrm::*command)()) {
    try {
        loadSqlAnswerWindow();
    } catch (const std::exception&) {
        // Only the hidden window's answer failed: the current statement may
        // belong to another database by now, and the user asked to save or
        // load, not to see it. The window is loaded; its command still runs.
    }
    // Looked up again because loadSqlAnswerWindow's result is lost when it throws. If the window
    // is not registered, the command is skipped.
    if (auto* window = WindowRegistry::instance().find<tblSqlFrm>()) (window->*command)();
}

} // namespace tabulon::ui
