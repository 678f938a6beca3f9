// The query window's frame: controls at their design positions, menus, and
// the close step. The commands live in sqlForm2Database.cpp (database and
// table selection), sqlForm2Fields.cpp (field list, drag and drop) and
// sqlForm2Query.cpp (operators and the query).
#include "ui/query/sqlForm2.h"

#include "core/data/sqlmodule/Globals.h"
#include "ui/detail/ObjectsFrm.h"
#include "ui/query/DragIcons.h"
#include "ui/query/FieldList.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/sysinfo/aboutFrm.h"
#include "ui/sysinfo/systemFrm.h"
#include "ui/util/Anchoring.h"
#include "ui/util/MenuCommand.h"
#include "ui/views/AnswerExport.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/tblSqlFrm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace tabulon::ui {

namespace {

// Fill colours shared by the green heading strips and the pink rounded backdrop.
const QColor kLightGreen(0xc0, 0xff, 0xc0);
const QColor kPink(0xff, 0xc0, 0xff);

// A palette fill shows only while autoFillBackground is on, so it is set here. The text colour is
// forced to black so that labels stay readable on the light fills.
void setBackground(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The pink rounded backdrop behind the query form.
class RoundedShape : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(kPink);
        // The rectangle is inset by half a pixel so that the one-pixel antialiased outline lands
        // on whole pixels and is not clipped at the widget's edge. The corners are rounded by 12
        // pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// Controls are built before menus, because buildMenus hands m_grid1 to addAnswerDataCommands at
// build time and m_filename0 is read by the Detail command. The load step is not run here; load()
// is separate.
sqlForm2::sqlForm2(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("sqlForm2"));
    setWindowTitle(QStringLiteral("Veldrin - Query Forms"));
    buildControls();
    buildMenus();
    move(twipsToPixels(675), twipsToPixels(1425));
}

sqlForm2::~sqlForm2() = default;

void sqlForm2::buildControls() {
    // Every control is a child of this black client widget, whose size comes from the design's
    // twips and shows black between the controls.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setBackground(client, Qt::black);
    client->resize(twipsToPixels(8175), twipsToPixels(5295));
    setCentralWidget(client);

    // Backdrops first, so everything else is drawn over them.
    auto* label7 = makeLabel(client, "Label7", {});
    setBackground(label7, kLightGreen);
    placeTwips(label7, 2100, 165, 5985, 765);
    auto* shape1 = new RoundedShape(client);
    shape1->setObjectName(QStringLiteral("Shape1"));
    placeTwips(shape1, 2100, 1035, 5955, 2580);

    m_getfileBtn = new QPushButton(QStringLiteral("Database File"), client);
    m_getfileBtn->setObjectName(QStringLiteral("getfileBtn"));
    m_getfileBtn->setToolTip(QStringLiteral("Select a database file"));
    placeTwips(m_getfileBtn, 2145, 225, 5895, 300);
    connect(m_getfileBtn, &QPushButton::clicked, this, &sqlForm2::getfileBtn_Click);

    m_filename0 = new QLineEdit(client);
    m_filename0->setObjectName(QStringLiteral("filename0"));
    m_filename0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_filename0->setToolTip(
        QStringLiteral("Enter the name and path of a database file, or click on the button above"));
    placeTwips(m_filename0, 2130, 585, 5895, 285);
    // Events of the file box go to this window's eventFilter.
    m_filename0->installEventFilter(this);

    auto* label2 = makeLabel(client, "Label2", QStringLiteral("Table Listing"));
    setBackground(label2, kLightGreen);
    placeTwips(label2, 180, 225, 1785, 255);

    m_tblGrid = new Grid(client);
    m_tblGrid->setObjectName(QStringLiteral("tblGrid"));
    // One column and two rows with the first row fixed, so a new table list shows a header and one
    // empty row below it.
    m_tblGrid->SetCols(1);
    m_tblGrid->SetRows(2);
    m_tblGrid->SetFixedRows(1);
    m_tblGrid->SetFixedCols(0);
    m_tblGrid->setToolTip(QStringLiteral("Select a table to work  on"));
    placeTwips(m_tblGrid, 180, 495, 1815, 1290);
    connect(m_tblGrid, &Grid::Click, this, &sqlForm2::tblGrid_Click);
    m_tblGrid->installEventFilter(this);
    // Its header row is empty and names no table: nothing to click there.
    m_tblGrid->horizontalHeader()->setSectionsClickable(false);

    auto* label3 = makeLabel(client, "Label3", QStringLiteral("Field Listing"));
    setBackground(label3, kLightGreen);
    placeTwips(label3, 180, 1935, 1740, 255);

    m_fldLst = new FieldList(client);
    m_fldLst->setObjectName(QStringLiteral("fldLst"));
    m_fldLst->setToolTip(QStringLiteral("drag a field to the Field Parameters box"));
    placeTwips(m_fldLst, 180, 2205, 1755, 2985);
    // A plain click on a field resets the drag image to the blue right arrow, whatever image a
    // drag set before.
    connect(m_fldLst, &QListWidget::itemClicked, this,
            [this] { m_fldLst->setDragIcon(dragIcon("arrowRight")); });
    // A double-click sends the selected field to the form through MoveItem(0), without a drag.
    connect(m_fldLst, &QListWidget::itemDoubleClicked, this, [this] { MoveItem(0); });
    // m_fieldDragActive is true only between FieldList's dragStarted and dragFinished, so other
    // handlers can tell that a field drag is under way.
    connect(m_fldLst, &FieldList::dragStarted, this, [this] { m_fieldDragActive = true; });
    connect(m_fldLst, &FieldList::dragFinished, this, [this] { m_fieldDragActive = false; });

    const std::array<std::pair<const char*, const char*>, 3> headings = {
        {{"Label4", "Field Parameters"}, {"Label5", "Operators"}, {"Label6", "Search Values"}}};
    // The headings' left edges match the three form columns: field boxes at 2340 twips, operator
    // lists at 4200, search boxes at 6060.
    const std::array<int, 3> headingLeft = {2340, 4200, 6060};
    for (int i = 0; i < 3; ++i) {
        auto* heading = makeLabel(client, headings[i].first, headings[i].second);
        heading->setAlignment(Qt::AlignCenter);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        placeTwips(heading, headingLeft[i], 1125, 1740, 255);
    }

    // fld1(0) and fld1(2) are the fields of rows 1 and 2, fld1(1) and fld1(3)
    // their search values; typ(0) and typ(2) the hidden type boxes.
    const std::array<std::pair<int, int>, 4> fieldBoxAt = {
        {{2340, 1440}, {6060, 1440}, {2340, 2610}, {6060, 2610}}};
    // Even-numbered boxes hold fields and odd-numbered ones hold search values. All four accept
    // drops, track the mouse and report to eventFilter, and each row's pair shares a top of 1440
    // or 2610 twips.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(client);
        box->setObjectName(QStringLiteral("fld1_%1").arg(i));
        box->setToolTip(i % 2 == 0 ? QStringLiteral("drag a field from the Field Listing")
                                   : QStringLiteral("Enter a value to query for"));
        placeTwips(box, fieldBoxAt[i].first, fieldBoxAt[i].second, 1755, 285);
        box->setMouseTracking(true);
        box->setAcceptDrops(true);
        box->installEventFilter(this);
        m_fld1[i] = box;
    }
    // Type boxes exist only for indices 0 and 2, one below each field box at 1800 and 2970 twips.
    // They start hidden and read-only, while m_typ[1] and m_typ[3] stay null.
    for (int i : {0, 2}) {
        auto* typeBox = new QLineEdit(client);
        typeBox->setObjectName(QStringLiteral("typ_%1").arg(i));
        typeBox->setReadOnly(true);
        setBackground(typeBox, Qt::gray);
        typeBox->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
        placeTwips(typeBox, 2340, i == 0 ? 1800 : 2970, 1755, 285);
        typeBox->hide();
        m_typ[i] = typeBox;
    }
    // The criteria builder reads the search values through these two sources, from boxes 1 and 3.
    // A source whose box is gone reads as empty text.
    m_searchValues[0] = std::make_unique<SearchBoxSource>(m_fld1[1]);
    m_searchValues[1] = std::make_unique<SearchBoxSource>(m_fld1[3]);

    // Row i gets an equation-operator list beside its field box and a join-operator list 495 twips
    // lower. Both lists sort alphabetically and never scroll sideways.
    for (int i = 0; i < 2; ++i) {
        auto* op1 = new QListWidget(client);
        op1->setObjectName(QStringLiteral("op1_%1").arg(i));
        op1->setSortingEnabled(true);
        op1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        op1->setToolTip(QStringLiteral("Select a field equation operator (alphabetical)"));
        placeTwips(op1, 4200, i == 0 ? 1440 : 2610, 1755, 450);
        m_op1[i] = op1;
        auto* op2 = new QListWidget(client);
        op2->setObjectName(QStringLiteral("op2_%1").arg(i));
        op2->setSortingEnabled(true);
        op2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        op2->setToolTip(QStringLiteral("Select a parameter join operator(alphabetical)"));
        placeTwips(op2, 4200, i == 0 ? 1935 : 3105, 1755, 450);
        m_op2[i] = op2;
    }

    auto* line1 = new QFrame(client);
    line1->setObjectName(QStringLiteral("Line1_0"));
    setBackground(line1, Qt::darkGray);
    // A one-pixel rule separates the two query rows. Its width is the span from 2385 to 7800
    // twips, converted like the other positions.
    line1->setGeometry(twipsToPixels(2385), twipsToPixels(2475), twipsToPixels(7800 - 2385), 1);

    auto* label8 = makeLabel(client, "Label8", QStringLiteral("Table View"));
    label8->setAlignment(Qt::AlignCenter);
    setBackground(label8, kLightGreen);
    placeTwips(label8, 2160, 3735, 5895, 255);

    m_data1 = new DataControl(client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("data"));
    // Data1's top is at -135 twips, so part of it lies above the client area.
    placeTwips(m_data1, 180, -135, 1845, 345);

    m_grid1 = new Grid(client);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    m_grid1->SetCols(2);
    m_grid1->SetRows(2);
    m_grid1->SetFixedRows(1);
    m_grid1->SetFixedCols(1);
    m_grid1->setToolTip(QStringLiteral("Viewer"));
    m_grid1->bindTo(m_data1);
    placeTwips(m_grid1, 2160, 3960, 5895, 1095);
    // A single click copies the current answer cell's text to the clipboard, and a double-click
    // opens the answer table, just as the Answer Table command does.
    connect(m_grid1, &Grid::Click, this, [this] { CopyToClipboard(m_grid1->Text()); });
    connect(m_grid1, &Grid::DblClick, this, &sqlForm2::tblOpt_Click);

    m_ct = makeLabel(client, "ct", QStringLiteral("count"));
    m_ct->setAlignment(Qt::AlignCenter);
    setBackground(m_ct, Qt::white);
    placeTwips(m_ct, 2160, 5085, 5895, 195);

    auto* label1 = makeLabel(client, "Label1", {});
    placeTwips(label1, 180, 45, 7860, 75);
    label1->hide();

    // The two backdrops are lowered again once all their siblings exist, so they stay beneath
    // every control.
    label7->lower();
    shape1->lower();

    // The design size is the least; the file box, the lists and the answer
    // grid take what the user adds.
    auto* anchoring = new Anchoring(client);
    for (QWidget* w : {static_cast<QWidget*>(label7), static_cast<QWidget*>(m_getfileBtn),
                       static_cast<QWidget*>(m_filename0)})
        anchoring->anchor(w, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_tblGrid, Anchoring::Shares{0, 0, 0, 0.4});
    anchoring->anchor(label3, Anchoring::Shares{0, 0.4, 0, 0.4});
    anchoring->anchor(m_fldLst, Anchoring::Shares{0, 0.4, 0, 1});
    anchoring->anchor(label8, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_grid1, AnchorAll);
    anchoring->anchor(m_ct, AnchorLeft | AnchorRight | AnchorBottom);
    // The tab order is set last, because the chain needs every widget it links to exist already.
    setTabOrder();
}

void sqlForm2::setTabOrder() {
    // Tab leaves a grid instead of walking its cells; the arrows walk them.
    m_tblGrid->setTabKeyNavigation(false);
    m_grid1->setTabKeyNavigation(false);
    // Top to bottom, and each query-form row as it reads: field, operator,
    // search value, then the join word below the operator.
    const std::array<QWidget*, 13> chain = {
        m_getfileBtn, m_filename0, m_tblGrid, m_fldLst,  m_fld1[0], m_op1[0], m_fld1[1],
        m_op2[0],     m_fld1[2],   m_op1[1],  m_fld1[3], m_op2[1],  m_grid1};
    // Linking each widget to the next makes Tab walk the thirteen in array order. The type boxes
    // and labels are not in the chain.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void sqlForm2::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* dbOpt = bar->addMenu(QStringLiteral("Database "));
    dbOpt->setObjectName(QStringLiteral("dbOpt"));
    addMenuCommand(this, dbOpt, "Open", "openOpt", &sqlForm2::getfileBtn_Click);
    dbOpt->addSeparator();
    // The three recent entries start as placeholders "Database 1" to "Database 3". updateDBmenu
    // replaces their text with recent paths, and dbOpt_Click only beeps on an entry whose text is
    // still its placeholder.
    for (int k = 1; k <= 3; ++k) {
        m_dbOpt[k - 1] =
            addMenuCommand(this, dbOpt, QStringLiteral("Database %1").arg(k),
                           QStringLiteral("db%1Opt").arg(k), [this, k] { dbOpt_Click(k); });
    }
    dbOpt->addSeparator();
    addMenuCommand(this, dbOpt, "Detail", "objOpt", [this] {
        // Detail uses the database named in the file box, handed over through g_currentDatabase,
        // even if Data1 still has another one open.
        g_currentDatabase = m_filename0->text().toStdString();
        showDatabaseDetail();
    });

    QMenu* qryOpt = bar->addMenu(QStringLiteral("Query"));
    qryOpt->setObjectName(QStringLiteral("qryOpt"));
    addMenuCommand(this, qryOpt, "Run ", "runOpt", &sqlForm2::runOpt_Click);
    // Save and Load run the answer window's own commands through runSqlAnswerCommand, which is
    // given tblSqlFrm's handlers.
    addMenuCommand(this, qryOpt, "Save", "qSaveOpt",
                   [] { runSqlAnswerCommand(&tblSqlFrm::qSaveOpt_Click); });
    addMenuCommand(this, qryOpt, "Load", "qLoadOpt",
                   [] { runSqlAnswerCommand(&tblSqlFrm::qLoadOpt_Click); });

    QMenu* viewOpt = bar->addMenu(QStringLiteral(" View "));
    viewOpt->setObjectName(QStringLiteral("viewOpt"));
    addMenuCommand(this, viewOpt, "Answer Table ", "tblOpt", &sqlForm2::tblOpt_Click);
    addMenuCommand(this, viewOpt, "SQL ", "sqlOpt", &sqlForm2::sqlOpt_Click);
    addMenuCommand(this, viewOpt, "Show All Records", "allCho", &sqlForm2::allCho_Click);
    viewOpt->addSeparator();
    addMenuCommand(this, viewOpt, "Refresh", "refOpt", &sqlForm2::refOpt_Click);

    QMenu* dataCho = bar->addMenu(QStringLiteral(" Data "));
    dataCho->setObjectName(QStringLiteral("dataCho"));
    addMenuCommand(this, dataCho, "Edit", "editCho", [this] {
        // Edit opens nothing while the answer grid's current text is empty.
        if (!m_grid1->Text().isEmpty()) ShowEditWindow();
    });
    dataCho->addSeparator();
    // Order 1 sorts ascending and 2 descending. sortCommand sorts whichever of the two grids has
    // the focus, and neither grid when the focus is elsewhere.
    addMenuCommand(this, dataCho, "Sort Ascending", "sort1Cho", [this] { sortCommand(1); });
    addMenuCommand(this, dataCho, "Sort Descending", "sort2Cho", [this] { sortCommand(2); });
    addAnswerDataCommands(dataCho, m_grid1);

    QMenu* optOpt = bar->addMenu(QStringLiteral("Options"));
    optOpt->setObjectName(QStringLiteral("optOpt"));
    addMenuCommand(this, optOpt, "Default Database", "defDBOpt", &sqlForm2::showOptionsWindow);

    addMenuCommand(this, nullptr, "System Information", "systemOpt",
                   [] { showSystemInformation(); });
    addMenuCommand(this, nullptr, " About ", "aboutOpt", [] { showAbout(); });
    // Exit closes this window, so it goes through closeEvent like any other close.
    addMenuCommand(this, nullptr, "E&XIT", "exitOpt", &QWidget::close);
}

void sqlForm2::closeEvent(QCloseEvent* event) {
    event->accept();
    // The close is accepted unconditionally, then UnloadAllWindows runs.
    UnloadAllWindows();
}

} // namespace tabulon::ui
