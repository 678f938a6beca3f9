/*
 * Builds and runs the Edit window: a field listing, a column of slot labels and boxes for chosen
 * fields, New and Delete buttons, a Data1 data control and a record-count label. The constructor
 * lays out the controls and builds the Fields, Refresh and Exit menus. It then runs load, which
 * points Data1 at g_currentDatabase and the query window's record source, refreshes it, and makes
 * the boxes read-only when the database is. The field list is refilled each time the window is
 * activated, but not on a return from a dialog or from another program. Typed edits are written
 * when the window closes, or when the program hides it.
 */
#include "ui/editor/editFrm.h"

#include "core/base/JetError.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/ProgramState.h"
#include "ui/util/Anchoring.h"
#include "ui/views/DataControl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace tabulon::ui {

namespace {

// Text each slot box starts with while it holds no field.
const QString kFreeSlot = QStringLiteral("New Field");

// Sets one palette role; for the Window role it also turns on background filling, without which
// the colour would not be painted.
void colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
    if (role == QPalette::Window) w->setAutoFillBackground(true);
}

} // namespace

editFrm::editFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("editFrm"));
    setWindowTitle(QStringLiteral("Tabulon - Edit "));
    // Closing unloads: the next "Edit" loads a fresh window with free slots.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    buildMenus();
    move(twipsToPixels(1170), twipsToPixels(1680));
    // Seeded before the signal is connected, so the first focus change sees the correct previous
    // window.
    m_lastFocusWindow = QGuiApplication::focusWindow();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &editFrm::focusWindowChanged);
    // Runs last, because load uses Data1, the slot boxes and the count label built above.
    load();
}

editFrm::~editFrm() = default;

void editFrm::buildControls() {
    auto* client = new QWidget(this);
    client->resize(twipsToPixels(8130), twipsToPixels(5025));
    // The client's background takes the palette's text colour, just as the count label's text
    // takes its Base colour.
    colour(client, QPalette::Window, palette().color(QPalette::WindowText));
    setCentralWidget(client);

    auto* label1 =
        new QLabel(QStringLiteral("Select up to 10 fields for editing from the Field "
                                  "Listing at left.  Double-click on a field to select."),
                   client);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignCenter);
    label1->setFrameShape(QFrame::Box);
    colour(label1, QPalette::Window, QColor(0xff, 0xff, 0xc0));
    placeTwips(label1, 180, 90, 7800, 300);

    auto* label3 = new QLabel(QStringLiteral("Field Listing"), client);
    label3->setObjectName(QStringLiteral("Label3"));
    colour(label3, QPalette::Window, QColor(0x00, 0xc0, 0x00));
    placeTwips(label3, 180, 585, 1740, 255);

    m_fldLst = new QListWidget(client);
    m_fldLst->setObjectName(QStringLiteral("fldLst"));
    m_fldLst->setSortingEnabled(true);
    m_fldLst->setToolTip(QStringLiteral("Select a field"));
    m_fldLst->setCursor(Qt::ArrowCursor);
    placeTwips(m_fldLst, 180, 855, 1755, 1815);
    connect(m_fldLst, &QListWidget::itemDoubleClicked, this, [this] { fldLst_DblClick(); });
    connect(m_fldLst, &QListWidget::itemClicked, this, [this] { updateCT(); });

    // Slots are 405 twips apart from a top of 855, with the label at 2220 and the box at 3960;
    // slot 3, for example, has its top at 855 + 3 * 405 = 2070.
    for (int i = 0; i < kSlots; ++i) {
        auto* label = new QLabel(QStringLiteral("Field Name"), client);
        label->setObjectName(QStringLiteral("lbl1_%1").arg(i));
        colour(label, QPalette::Window, QColor(0xc0, 0xff, 0xc0));
        placeTwips(label, 2220, 855 + 405 * i, 1650, 300);
        m_lbl1[static_cast<std::size_t>(i)] = label;

        auto* box = new QLineEdit(kFreeSlot, client);
        box->setObjectName(QStringLiteral("fld1_%1").arg(i));
        box->setToolTip(QStringLiteral("Any changes made to this field will be saved"));
        // Lets eventFilter see key presses in each box, so that typing into a read-only box can be
        // answered.
        box->installEventFilter(this);
        placeTwips(box, 3960, 855 + 405 * i, 4000, 300);
        m_fld1[static_cast<std::size_t>(i)] = box;
    }

    m_addNewBtn = new QPushButton(QStringLiteral("New"), client);
    m_addNewBtn->setObjectName(QStringLiteral("addNewBtn"));
    placeTwips(m_addNewBtn, 5880, 450, 1000, 300);
    connect(m_addNewBtn, &QPushButton::clicked, this, &editFrm::addNewBtn_Click);

    m_delBtn = new QPushButton(QStringLiteral("Delete"), client);
    m_delBtn->setObjectName(QStringLiteral("delBtn"));
    placeTwips(m_delBtn, 6960, 450, 1000, 300);
    connect(m_delBtn, &QPushButton::clicked, this, &editFrm::delBtn_Click);

    m_data1 = new DataControl(client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("scroll"));
    placeTwips(m_data1, 120, 2745, 1845, 345);
    // Every validate from Data1 recounts the records; the bool* it carries is left untouched.
    connect(m_data1, &DataControl::validate, this, [this](bool*) { updateCT(); });

    m_ct = new QLabel(QStringLiteral("ct"), client);
    m_ct->setObjectName(QStringLiteral("CT"));
    m_ct->setFrameShape(QFrame::Box);
    colour(m_ct, QPalette::Window, Qt::black);
    colour(m_ct, QPalette::WindowText, palette().color(QPalette::Base));
    placeTwips(m_ct, 120, 4545, 2025, 300);

    auto* anchoring = new Anchoring(client);
    anchoring->anchor(label1, AnchorLeft | AnchorTop | AnchorRight);
    // Grows downwards only: the slot labels stand right beside it.
    anchoring->anchor(m_fldLst, AnchorLeft | AnchorTop | AnchorBottom);
    for (QLineEdit* box : m_fld1)
        anchoring->anchor(box, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_addNewBtn, AnchorTop | AnchorRight);
    anchoring->anchor(m_delBtn, AnchorTop | AnchorRight);
    anchoring->anchor(m_ct, AnchorLeft | AnchorBottom);

    // The instruction was laid out for a narrower font; the window opens (and
    // stays) wide enough to show it whole, and the anchoring stretches it.
    const int shortBy = label1->sizeHint().width() - label1->width();
    // For example, a hint of 560 against a width of 520 gives shortBy 40, so the client's minimum
    // width and its width both grow by 40.
    if (shortBy > 0) {
        client->setMinimumWidth(client->width() + shortBy);
        client->resize(client->width() + shortBy, client->height());
    }
}

void editFrm::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* fldOpt = bar->addMenu(QStringLiteral("Fields"));
    fldOpt->setObjectName(QStringLiteral("fldOpt"));
    QAction* rmv1 = fldOpt->addAction(QStringLiteral("Remove Current"));
    rmv1->setObjectName(QStringLiteral("rmv1Opt"));
    connect(rmv1, &QAction::triggered, this, &editFrm::rmv1Opt_Click);
    QAction* rmvAll = fldOpt->addAction(QStringLiteral("Remove All"));
    rmvAll->setObjectName(QStringLiteral("rmvAllOpt"));
    connect(rmvAll, &QAction::triggered, this, &editFrm::rmvAllOpt_Click);

    QAction* refresh = bar->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refOpt"));
    connect(refresh, &QAction::triggered, this, &editFrm::refOpt_Click);
    QAction* exit = bar->addAction(QStringLiteral("E&XIT"));
    exit->setObjectName(QStringLiteral("exitOpt"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void editFrm::load() {
    m_data1->SetDatabaseName(QString::fromStdString(g_currentDatabase));
    // With no query window, the record source is left as it is.
    if (g_queryWindow) m_data1->SetRecordSource(g_queryWindow->data1()->RecordSource());
    try {
        m_data1->Refresh();
    } catch (const std::exception& e) {
        // The window opens all the same; Refresh tries again.
        ReportDataError(e);
    }
    // Data1 is moved from its design place to the row of the New and Delete buttons.
    placeTwips(m_data1, 3960, 495, 1845, 345);
    m_data1->show();
    // At load only the first slot's label and box are shown; the others stay hidden.
    for (int i = 0; i < kSlots; ++i) {
        m_fld1[static_cast<std::size_t>(i)]->setVisible(i == 0);
        m_lbl1[static_cast<std::size_t>(i)]->setVisible(i == 0);
    }
    m_ct->setText(QString());
    // Runs after Refresh, so the read-only check uses the database Data1 has just opened.
    showReadOnlyState();
}

void editFrm::showReadOnlyState() {
    const auto database = m_data1->Database();
    // A missing database counts as editable.
    m_readOnly = database && database->ReadOnly();
    for (QLineEdit* box : m_fld1)
        box->setReadOnly(m_readOnly);
}

void editFrm::updateCT() {
    const auto recordset = m_data1->Recordset();
    // With no recordset, the label keeps its old text.
    if (!recordset) return;
    // For example, a count of 42 reads "42  records".
    m_ct->setText(QString::number(recordset->RecordCount()) + QStringLiteral("  records"));
}

void editFrm::focusWindowChanged(QWindow* now) {
    QWindow* before = std::exchange(m_lastFocusWindow, now);
    // Ignores focus changes that do not bring this window to the front.
    if (!now || now != windowHandle()) return;
    // Coming back from another program is no activation, but the first one
    // always is, even when no window of the program had the focus before.
    if (!before && std::exchange(m_activatedOnce, true)) return;
    m_activatedOnce = true;
    // A return from a dialog of this program is not treated as an activation either, so the field
    // list is not refilled then.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == before && qobject_cast<QDialog*>(w)) return;
    fillFieldList();
}

bool editFrm::eventFilter(QObject* watched, QEvent* event) {
    // Typing into a box of an Access file explains why nothing changes.
    if (m_readOnly && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An edit is any key that yields text, or Backspace or Delete; arrow keys and the like
        // pass through.
        const bool edits = !key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
                           key->key() == Qt::Key_Delete;
        // Tab is let through so that focus still moves between the boxes; the edit key itself is
        // swallowed.
        if (edits && qobject_cast<QLineEdit*>(watched) && !key->text().startsWith(QChar('\t'))) {
            offerEditableCopy();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void editFrm::closeEvent(QCloseEvent* event) {
    // Validate, and write what was typed; a failure has been reported and
    // the window closes all the same, as it may not refuse to.
    m_data1->UpdateRecord();
    QMainWindow::closeEvent(event);
}

void editFrm::hideEvent(QHideEvent* event) {
    // Unloading every window at the program's end hides them without a
    // close: typed changes are written here then.
    if (!event->spontaneous() && m_data1->hasPendingEdits()) m_data1->UpdateRecord();
    QMainWindow::hideEvent(event);
}

} // namespace tabulon::ui
