/*
 * Builds and runs the About window: fixed controls placed at twip design positions by two small
 * helpers, their texts filled in by load(), and buttons wired to close the window, start the
 * system information program or open the project's web page. showAbout() goes through
 * WindowRegistry and loads a window only when none is registered. load() finds its labels by the
 * object names buildControls() gives them, so the two must agree.
 */
#include "ui/sysinfo/aboutFrm.h"

#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/sysinfo/SysInfoProgram.h"
#include "ui/util/Anchoring.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#ifndef TABULON_VERSION_TEXT
// Build-time defaults for the version and the web address, used when the build does not define
// them.
#define TABULON_VERSION_TEXT "0.0.0"
#endif
#ifndef TABULON_WEB_ADDRESS
#define TABULON_WEB_ADDRESS ""
#endif

namespace tabulon::ui {

namespace {

// Creates a label with an object name that findChild can look up, placed at its design rectangle
// in twips; the parent owns it.
QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    placeTwips(label, left, top, width, height);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    placeTwips(button, left, top, width, height);
    return button;
}

} // namespace

QString webAddress() {
    return QStringLiteral(TABULON_WEB_ADDRESS);
}

// The dialog flags leave only a title and a close box; 2460 by 1485 twips puts the window at (164,
// 99) pixels, since (2460 + 7) / 15 = 164.
aboutFrm::aboutFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    move(twipsToPixels(2460), twipsToPixels(1485));
}

void aboutFrm::buildControls() {
    auto* client = new QWidget(this);
    // 5310 by 4710 twips is 354 by 314 pixels; the Anchoring made at the end takes this size as
    // the client's minimum.
    client->resize(twipsToPixels(5310), twipsToPixels(4710));
    setCentralWidget(client);

    QLabel* picture = makeLabel(client, "Picture1", 150, 225, 510, 510);
    // The application's window icon when one is set, otherwise the style's computer icon, drawn 34
    // pixels square (510 twips).
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_ComputerIcon)
                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(twipsToPixels(510)));

    QLabel* product = makeLabel(client, "lblProductName", 825, 300, 3660, 435);
    product->setAlignment(Qt::AlignCenter);
    QFont big = product->font();
    big.setPointSize(18);
    big.setBold(true);
    product->setFont(big);

    makeLabel(client, "lblVersion", 1065, 720, 4000, 285);
    makeLabel(client, "CopyrightLbl", 1065, 1170, 4000, 255);
    makeLabel(client, "lblRights", 1065, 1440, 4000, 255);
    makeLabel(client, "lblCompany", 1065, 1680, 4000, 255);
    // Down to the web button: three lines of this face need more than 570.
    QLabel* contact = makeLabel(client, "lblContact", 1065, 2100, 4000, 675);
    contact->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_webBtn =
        makeButton(client, "webBtn", QStringLiteral("Visit ") + webAddress(), 660, 2775, 3945, 345);
    // Default and auto-default, so Enter in the window presses it; keyPressEvent sends Esc to it
    // as well.
    m_webBtn->setDefault(true);
    m_webBtn->setAutoDefault(true);
    connect(m_webBtn, &QPushButton::clicked, this, &aboutFrm::webBtn_Click);

    auto* line = new QFrame(client);
    line->setObjectName(QStringLiteral("Line1_1"));
    line->setStyleSheet(QStringLiteral("background: #000080;"));
    // A 2-pixel rule centred on 3450 twips: (3450 + 7) / 15 = 230, so it covers rows 229 and 230
    // across the full client width.
    line->setGeometry(0, twipsToPixels(3450) - 1, twipsToPixels(5310), 2);

    QLabel* description = makeLabel(client, "lblDescription", 225, 3690, 3345, 870);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(makeButton(client, "cmdOK", QStringLiteral("OK"), 3645, 3525, 1500, 350),
            &QPushButton::clicked, this, &aboutFrm::cmdOK_Click);
    connect(
        makeButton(client, "cmdSysInfo", QStringLiteral("&System Info..."), 3660, 3900, 1500, 350),
        &QPushButton::clicked, this, &aboutFrm::cmdSysInfo_Click);
    connect(makeButton(client, "cancelBtn", QStringLiteral("&Cancel"), 3660, 4275, 1500, 350),
            &QPushButton::clicked, this, &aboutFrm::cancelBtn_Click);

    // A dialog's fixed frame: the design size is all it needs.
    auto* anchoring = new Anchoring(client);
    // Only the rule is anchored, to left and right, so it widens with the client while every other
    // control keeps its design place.
    anchoring->anchor(line, AnchorLeft | AnchorTop | AnchorRight);
}

void aboutFrm::load() {
    // Looks a label up by object name; a name that buildControls() did not give yields a null
    // pointer, which the calls below would dereference.
    auto label = [this](const char* name) { return findChild<QLabel*>(QString::fromLatin1(name)); };
    label("lblProductName")->setText(programTitle());
    label("lblVersion")
        ->setText(QStringLiteral("Version ") + QStringLiteral(TABULON_VERSION_TEXT) +
                  QStringLiteral("    For Windows 95 or higher"));
    label("CopyrightLbl")->setText(QStringLiteral("Copyright \u00a9 the Tabulon developers"));
    label("lblRights")->setText(QStringLiteral("Built on Qt, SQLite and mdbtools."));
    label("lblCompany")->setText(QStringLiteral("The Tabulon developers"));
    label("lblContact")
        ->setText(QStringLiteral("Questions and reports: on the web site.\n"
                                 "Visit the Tabulon web site for news\n"
                                 "and the newest version."));
    label("lblDescription")
        ->setText(QStringLiteral("Description \n") +
                  QStringLiteral("Access query generator, table viewer, and user edit form.  Also "
                                 "shows database and system detail."));
}

void aboutFrm::keyPressEvent(QKeyEvent* event) {
    // The web button is default and cancel button at once: Enter and Esc
    // both press it, and neither closes the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        m_webBtn->click();
        // Accepted so the key does not go on to QMainWindow's default handling.
        event->accept();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void aboutFrm::cmdOK_Click() {
    close();
}

void aboutFrm::cancelBtn_Click() {
    // Nothing to load first: the query window lives as long as the program.
    close();
}

void aboutFrm::cmdSysInfo_Click() {
    StartSysInfo();
}

void aboutFrm::webBtn_Click() {
    OpenWebPage(this, webAddress());
}

void OpenWebPage(QWidget*, const QString& address) {
    // The desktop's handler for the address; no browser is started by name.
    services().openWebAddress(address);
}

// Reuses a registered About window, or else loads one through the registry, marks it
// delete-on-close so each close destroys it, and fills its texts once. In both cases it is shown,
// raised and activated, so a covered window comes to the front.
aboutFrm* showAbout() {
    WindowRegistry& registry = WindowRegistry::instance();
    aboutFrm* window = registry.find<aboutFrm>();
    if (!window) {
        window = registry.load<aboutFrm>();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->load();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace tabulon::ui
