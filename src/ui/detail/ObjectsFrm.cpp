// The Database Detail window's frame: controls at their design positions, the
// menu, the load step and the file summary. The lists live in
// ObjectsFrmLists.cpp.
#include "ui/detail/ObjectsFrm.h"

#include "core/data/sqlmodule/Globals.h"
#include "core/detail/DatabaseSummary.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/sysinfo/systemFrm.h"
#include "ui/util/Anchoring.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>

namespace tabulon::ui {

namespace {

const QColor kLightGreen(0xc0, 0xff, 0xc0);

void setColours(QWidget* w, const QColor& background, const QColor& text = Qt::black) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

// The backdrop of the summary: a green rectangle with an olive border.
QFrame* makeShape(QWidget* parent) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setStyleSheet(
        QStringLiteral("QFrame { background: #00ff00; border: 1px solid #808000; }"));
    return shape;
}

// Jet's default user: Tabulon opens files without a workgroup, so every
// session is this user's.
const char* const kAccessUser = "Admin";
const char* const kNoWorkgroup = "none: Tabulon uses no workgroup information file";

} // namespace

ObjectsFrm::ObjectsFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ObjectsFrm"));
    setWindowTitle(QStringLiteral("Tabulon - Database Detail"));
    buildControls();
    buildMenus();
    move(twipsToPixels(915), twipsToPixels(1590));
}

ObjectsFrm::~ObjectsFrm() = default;

void ObjectsFrm::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setColours(client, Qt::black);
    client->resize(twipsToPixels(8010), twipsToPixels(5055));
    setCentralWidget(client);
    auto* anchoring = new Anchoring(client);

    QFrame* shape = makeShape(client);
    placeTwips(shape, 180, 90, 7635, 2355);
    anchoring->anchor(shape, AnchorLeft | AnchorTop | AnchorRight);

    m_infoLbl = new QLabel(QStringLiteral("info"), client);
    m_infoLbl->setObjectName(QStringLiteral("infoLbl"));
    m_infoLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_infoLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setColours(m_infoLbl, kLightGreen, QColor(0x80, 0x80, 0x80));
    QFont bold = m_infoLbl->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    m_infoLbl->setFont(bold);
    placeTwips(m_infoLbl, 240, 180, 7515, 2190);
    anchoring->anchor(m_infoLbl, AnchorLeft | AnchorTop | AnchorRight);

    m_data1 = new DataControl(client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("browse"));
    placeTwips(m_data1, 3240, 2565, 1650, 345);
    // Never used to browse: it only checks that the database and a clicked
    // query open, as the lists' source.
    m_data1->hide();

    const std::array<const char*, 4> headings = {"Tables", "Queries", "Forms", "Modules"};
    const std::array<int, 4> headingLeft = {195, 2145, 4095, 6045};
    const std::array<int, 4> countLeft = {870, 2820, 4770, 6720};
    for (int i = 0; i < 4; ++i) {
        // Each column takes a quarter of what the window grows.
        const double from = i / 4.0, to = (i + 1) / 4.0;
        auto* heading = new QLabel(QString::fromLatin1(headings[i]), client);
        heading->setObjectName(QStringLiteral("Label%1").arg(i == 0 ? 1 : 2 * i));
        setColours(heading, kLightGreen);
        placeTwips(heading, headingLeft[i], 2730, 1155, 255);
        // Only as wide as its word, so it hides no digit of a long count.
        heading->resize(std::min(heading->width(), heading->sizeHint().width()), heading->height());
        anchoring->anchor(heading, Anchoring::Shares{from, 0, from, 0});

        auto* count = new QLabel(QStringLiteral("count"), client);
        count->setObjectName(QStringLiteral("CT%1").arg(i + 2));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setColours(count, kLightGreen);
        placeTwips(count, countLeft[i], 2730, 1155, 255);
        anchoring->anchor(count, Anchoring::Shares{from, 0, from, 0});
        m_counts[i] = count;

        auto* grid = new Grid(client);
        grid->setObjectName(QStringLiteral("Grid%1").arg(i + 2));
        grid->SetCols(1);
        grid->SetRows(2);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        placeTwips(grid, headingLeft[i], 2970, 1815, 1875);
        anchoring->anchor(grid, Anchoring::Shares{from, 0, to, 1});
        // The heading covers the count label's empty left part, not the
        // reverse, so both words stay whole.
        heading->raise();
        connect(grid, &Grid::Click, this, [this, i] { listClicked(i); });
        m_grids[i] = grid;
    }
}

void ObjectsFrm::buildMenus() {
    QMenuBar* bar = menuBar();
    QAction* system = bar->addAction(QStringLiteral("System Information"));
    system->setObjectName(QStringLiteral("systemOpt"));
    connect(system, &QAction::triggered, this, &ObjectsFrm::systemOpt_Click);
    QAction* refresh = bar->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refOpt"));
    connect(refresh, &QAction::triggered, this, &ObjectsFrm::refOpt_Click);
    QAction* exit = bar->addAction(QStringLiteral("E&XIT"));
    exit->setObjectName(QStringLiteral("exitOpt"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void ObjectsFrm::load() {
    m_data1->SetDatabaseName(QString::fromStdString(g_currentDatabase));
    loadDBinfo();
    show();
    // Less the scroll bar a long list brings, so that no list needs a
    // sideways one too.
    const int width =
        (m_grids[0]->width() - m_grids[0]->verticalScrollBar()->sizeHint().width()) * 15 - 50;
    for (Grid* grid : m_grids)
        grid->SetColWidth(0, width);
    loadDBobjects();
}

void ObjectsFrm::loadDBinfo() {
    DatabaseSummaryFacts facts;
    facts.path = m_data1->DatabaseName().toStdString();
    facts.connection = "Access";
    const FileFacts file = readFileFacts(facts.path);
    facts.length = file.length;
    facts.lastUpdate = file.lastUpdate;
    facts.userName = kAccessUser;
    facts.workgroup = kNoWorkgroup;
    facts.programFolder = QCoreApplication::applicationDirPath().toStdString();
    // The pattern "###,###" groups even where the locale's own numbers do not.
    const QString separator = QLocale().groupSeparator();
    m_summary = QString::fromStdString(
        composeDatabaseSummary(facts, separator.isEmpty() ? "," : separator.toStdString()));
    m_infoLbl->setText(QString(m_summary).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ObjectsFrm::systemOpt_Click() {
    showSystemInformation();
}

void ObjectsFrm::refOpt_Click() {
    m_data1->SetDatabaseName(QString::fromStdString(g_currentDatabase));
    loadDBinfo();
    loadDBobjects();
}

ObjectsFrm* showDatabaseDetail() {
    WindowRegistry& registry = WindowRegistry::instance();
    if (auto* loaded = registry.find<ObjectsFrm>()) {
        loaded->show();
        loaded->raise();
        loaded->activateWindow();
        return loaded;
    }
    auto* window = registry.load<ObjectsFrm>();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->load();
    return window;
}

} // namespace tabulon::ui
