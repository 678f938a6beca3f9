/*
 * Builds the System Information window and fills it from the system, processor and memory objects.
 * buildControls() lays out read-only boxes in three group boxes on a black client, and box() later
 * finds each one by its object name. load() creates the three info objects, writes their values
 * and shows the window. The Options menu's log off, shut down and reboot go through SystemCls to
 * the shell services' exitSession, and reportRefusal() warns when that returns false.
 */
#include "ui/sysinfo/systemFrm.h"

#include "core/detail/DatabaseSummary.h"
#include "core/sysinfo/MemoryCls.h"
#include "core/sysinfo/ProcessorCls.h"
#include "core/sysinfo/SystemCls.h"
#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/sysinfo/SysInfoProgram.h"
#include "ui/util/Anchoring.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>

namespace tabulon::ui {

namespace {

const QColor kGreen(0x80, 0xff, 0x80);

// autoFillBackground makes the widget paint its palette's Window colour; the text is set to black.
void setColours(QWidget* w, const QColor& background) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

// The object names of a row's label and box, and the label's caption.
struct Row {
    const char* label;
    const char* box;
    const char* text;
};

// Maps the info layer's exit actions to the shell's commands; Reboot breaks out of the switch to
// the shared final return.
ExitCommand toExitCommand(ExitAction action) {
    switch (action) {
    case ExitAction::Logoff:
        return ExitCommand::LogOff;
    case ExitAction::Shutdown:
        return ExitCommand::ShutDown;
    case ExitAction::Reboot:
        break;
    }
    return ExitCommand::Reboot;
}

} // namespace

// Rounds bytes to the nearest kilobyte: 1535 gives (1535 + 512) / 1024 = 1, and 1536 gives 2. The
// digits are grouped with the locale's separator, or with a comma when the locale gives none.
QString kilobytesText(std::uint64_t bytes) {
    const QString separator = QLocale().groupSeparator();
    return QString::fromStdString(
        groupThousands((bytes + 512) / 1024, separator.isEmpty() ? "," : separator.toStdString()));
}

systemFrm::systemFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("systemFrm"));
    setWindowTitle(QStringLiteral("System Information"));
    // A dialog's frame: no minimize or maximize box, no task bar entry.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    buildMenus();
    move(twipsToPixels(720), twipsToPixels(1530));
}

systemFrm::~systemFrm() = default;

void systemFrm::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setColours(client, Qt::black);
    // 7980 by 3360 twips is 532 by 224 pixels; the Anchoring made below takes this as the client's
    // design and minimum size.
    client->resize(twipsToPixels(7980), twipsToPixels(3360));
    // The labels were drawn for an 8-point face; a larger one cuts them.
    QFont small = client->font();
    small.setPointSizeF(8);
    client->setFont(small);
    setCentralWidget(client);
    auto* anchoring = new Anchoring(client);

    // Hidden behind the operating system frame, as they always were.
    auto* xx = new QLabel(QStringLiteral("xxx"), client);
    xx->setObjectName(QStringLiteral("xx"));
    xx->setFrameShape(QFrame::Box);
    placeTwips(xx, 300, 900, 1215, 255);
    auto* frameLbl = new QLabel(QStringLiteral("Operating System"), client);
    frameLbl->setObjectName(QStringLiteral("frameLbl"));
    frameLbl->setFrameShape(QFrame::Box);
    placeTwips(frameLbl, 1680, 945, 1575, 255);

    // Adds a green caption and a read-only box as buddies, so the caption's & key focuses the box.
    // The caption sits 30 twips lower than the 285-twip box. The box starts 1200 twips right of
    // left, plus labelWidth - 1155 for captions wider than 1200: the computer name row (180, 1395
    // wide) starts its box at 180 + 1200 + 240 = 1620. The box is anchored left, top and right, so
    // it widens with its parent.
    auto addRow = [](QWidget* parent, Anchoring* rows, const Row& row, int left, int top,
                     int labelWidth, int boxWidth) {
        auto* label = new QLabel(QString::fromUtf8(row.text), parent);
        label->setObjectName(QString::fromLatin1(row.label));
        setColours(label, kGreen);
        placeTwips(label, left, top + 30, labelWidth, 255);
        auto* box = new QLineEdit(parent);
        box->setObjectName(QString::fromLatin1(row.box));
        box->setReadOnly(true);
        label->setBuddy(box);
        placeTwips(box, left + 1200 + (labelWidth > 1200 ? labelWidth - 1155 : 0), top, boxWidth,
                   285);
        rows->anchor(box, AnchorLeft | AnchorTop | AnchorRight);
        return box;
    };

    addRow(client, anchoring, {"lblComputerName", "txtComputerName", "C&omputer Name:"}, 180, 135,
           1395, 1935);
    addRow(client, anchoring, {"lblCurrentUser", "txtCurrentUser", "Current User:"}, 180, 495, 1395,
           1935);

    // Places a group box in the client and anchors it with the given shares for its left, top,
    // right and bottom edges.
    auto makeFrame = [&](const char* name, const char* title, int left, int top, int width,
                         int height, Anchoring::Shares shares) {
        auto* frame = new QGroupBox(QString::fromLatin1(title), client);
        frame->setObjectName(QString::fromLatin1(name));
        setColours(frame, kGreen);
        placeTwips(frame, left, top, width, height);
        anchoring->anchor(frame, shares);
        return frame;
    };
    // The operating system frame takes the added width; the other two keep
    // to the right.
    QGroupBox* os = makeFrame("fraOS", "Operating System", 180, 900, 4395, 2175, {0, 0, 1, 1});
    // {1, 0, 1, 0}: both side edges follow the whole width growth, so the processor frame moves
    // right without stretching; the memory frame also lets its bottom follow and grows downward.
    QGroupBox* cpu = makeFrame("fraProcessor", "Processor", 4800, 210, 3015, 1215, {1, 0, 1, 0});
    QGroupBox* memory =
        makeFrame("fraMemory", "Memory (kilobytes)", 4800, 1530, 3015, 1575, {1, 0, 1, 1});

    // Each frame gets its own Anchoring after placeTwips, so the frame's placed size becomes the
    // design size and minimum for its rows.
    auto* osRows = new Anchoring(os);
    const Row osRows_[] = {{"lblOS", "txtOS", "OS:"},
                           {"lblVersion", "txtVersion", "Version:"},
                           {"lblCSD", "txtCSD", "Service Pack:"},
                           {"lblWinPath", "txtWinPath", "Windows Path:"},
                           {"lblSysPath", "txtSysPath", "System Path:"}};
    // Five rows 360 twips apart, starting at 360; the last ends at 1800 + 285 = 2085, inside the
    // 2175-twip frame.
    for (int i = 0; i < 5; ++i)
        addRow(os, osRows, osRows_[i], 120, 360 + 360 * i, 1190, 3000);
    auto* cpuRows = new Anchoring(cpu);
    addRow(cpu, cpuRows, {"lblProcessor", "txtProcessor", "Processor:"}, 120, 360, 1155, 1575);
    addRow(cpu, cpuRows, {"lblProcessors", "txtProcessors", "Processors:"}, 120, 720, 1155, 1575);
    auto* memoryRows = new Anchoring(memory);
    addRow(memory, memoryRows, {"lblTotalRAM", "txtTotalRAM", "Total RAM:"}, 120, 360, 1155, 1575);
    addRow(memory, memoryRows, {"lblRAMAvail", "txtRAMAvail", "Available:"}, 120, 720, 1155, 1575);
    addRow(memory, memoryRows, {"lblTotalVirtual", "txtTotalVirtual", "Virtual:"}, 120, 1080, 1155,
           1575);

    // lower() moves both to the bottom of the client's stacking order, under the operating system
    // frame that overlaps them.
    xx->lower();
    frameLbl->lower();
    client->setMinimumSize(client->size());
}

void systemFrm::buildMenus() {
    QMenuBar* bar = menuBar();
    // A bare action on the menu bar rather than a menu, so choosing it runs the handler at once.
    QAction* details = bar->addAction(QStringLiteral("System Details"));
    details->setObjectName(QStringLiteral("sysOpt"));
    connect(details, &QAction::triggered, this, &systemFrm::sysOpt_Click);

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("optOpt"));
    const std::array<std::tuple<const char*, const char*, void (systemFrm::*)()>, 3> commands = {{
        {"&Logoff", "mnuFileLogoff", &systemFrm::mnuFileLogoff_Click},
        {"&Shutdown", "mnuFileShutdown", &systemFrm::mnuFileShutdown_Click},
        {"&Reboot", "mnuFileReboot", &systemFrm::mnuFileReboot_Click},
    }};
    for (const auto& [caption, name, handler] : commands) {
        QAction* action = options->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    }

    QAction* exit = bar->addAction(QStringLiteral("E&XIT"));
    exit->setObjectName(QStringLiteral("exitOpt"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

// Searches all descendants by object name, so boxes inside the group boxes are found; a name with
// no box gives null.
QLineEdit* systemFrm::box(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

void systemFrm::load() {
    // Creates fresh info objects; SystemCls gets a callback that turns its exit action into the
    // shell's exit command and returns the shell's answer.
    m_system = std::make_unique<SystemCls>(
        [](ExitAction action) { return services().exitSession(toExitCommand(action)); });
    m_processor = std::make_unique<ProcessorCls>();
    m_memory = std::make_unique<MemoryCls>();
    auto text = [](const std::string& s) { return QString::fromStdString(s); };

    box("txtComputerName")->setText(QStringLiteral("\\\\") + text(m_system->ComputerName()));
    box("txtCurrentUser")->setText(text(m_system->UserName()));
    box("txtTotalRAM")->setText(kilobytesText(m_memory->Memory()));
    box("txtRAMAvail")->setText(kilobytesText(m_memory->AvailableMemory()));
    box("txtTotalVirtual")->setText(kilobytesText(m_memory->VirtualMemory()));
    box("txtProcessor")->setText(text(m_processor->Processor()));
    box("txtProcessors")->setText(QString::number(m_processor->Processors()));
    box("txtOS")->setText(text(m_system->OperatingSystem()));
    box("txtVersion")
        ->setText(text(m_system->Version()) + QStringLiteral(" Build ") + text(m_system->Build()));
    box("txtCSD")->setText(text(m_system->ServicePack()));
    box("txtWinPath")->setText(text(m_system->WindowsPath()));
    box("txtSysPath")->setText(text(m_system->WindowsSystemPath()));
    // Long texts (a processor's full name) start at their beginning.
    for (QLineEdit* b : findChildren<QLineEdit*>()) {
        b->setCursorPosition(0);
        b->setToolTip(b->text());
    }
    // The window is shown before focus is set, so the computer name box takes focus in a visible
    // window.
    show();
    box("txtComputerName")->setFocus();
}

void systemFrm::sysOpt_Click() {
    StartSysInfo();
}

void systemFrm::reportRefusal(bool asked, const QString& what) {
    // True means the request went through; only a false result shows the warning.
    if (asked) return;
    services().message(
        QStringLiteral("Tabulon could not %1: the session manager refused it or "
                       "could not be reached.\n\nUse the desktop's own menu instead.")
            .arg(what),
        programTitle(), MessageIcon::Warning, MessageButtons::Ok);
}

void systemFrm::mnuFileLogoff_Click() {
    // With no SystemCls (before load or after close), && yields false and the warning appears
    // without asking.
    reportRefusal(m_system && m_system->Logoff(), QStringLiteral("log off"));
}

void systemFrm::mnuFileShutdown_Click() {
    reportRefusal(m_system && m_system->Shutdown(), QStringLiteral("shut down"));
}

void systemFrm::mnuFileReboot_Click() {
    reportRefusal(m_system && m_system->Reboot(), QStringLiteral("reboot"));
}

void systemFrm::closeEvent(QCloseEvent* event) {
    // The info objects are released at close; with the WA_DeleteOnClose that
    // showSystemInformation() sets, the window itself is deleted afterwards.
    m_system.reset();
    m_processor.reset();
    m_memory.reset();
    event->accept();
}

// A new window is loaded, which shows it; a registered one is shown, raised and activated. Either
// way the caption is then replaced, overriding the constructor's title.
systemFrm* showSystemInformation() {
    WindowRegistry& registry = WindowRegistry::instance();
    systemFrm* window = registry.find<systemFrm>();
    if (!window) {
        window = registry.load<systemFrm>();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->load();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    window->setWindowTitle(QStringLiteral("Tabulon - System Information"));
    return window;
}

} // namespace tabulon::ui
