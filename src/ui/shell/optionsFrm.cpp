/*
 * Builds the Options window as a black tool window with two bound fields: the start-up folder in a
 * plain-text box and the start-up database in a line edit. Both are tied through the DataControl
 * Data1 to fields of the defaults record. loadOptionsWindow creates the window once through the
 * registry and calls loadDefaults, which points Data1 at the settings database and the stored
 * query "get control". Edits are written back with UpdateRecord when a box loses focus (detected
 * by the event filter) and after each Change button. Data1's validate handler refuses the write
 * when there is no current record.
 */
#include "ui/shell/optionsFrm.h"

#include "core/data/sqlmodule/Globals.h"
#include "core/util/StringFunctions.h"
#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/util/Anchoring.h"
#include "ui/util/FileOpen.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tabulon::ui {

namespace {

// Headings are bold yellow so they show on the black client area.
QLabel* heading(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(p);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Example: "C:\Data\" and "/home/x/" end with a separator, while "/" alone does not.
bool endsWithSeparator(const QString& path) {
    // A lone "/" is the root folder and stays.
    return path.endsWith('\\') || (path.endsWith('/') && path.size() > 1);
}

} // namespace

optionsFrm::optionsFrm(QWidget* parent) : QMainWindow(parent, Qt::Tool) {
    setObjectName(QStringLiteral("optionsFrm"));
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    QPalette p = client->palette();
    p.setColor(QPalette::Window, Qt::black);
    client->setPalette(p);
    // Sizes and positions are given in twips and converted with twipsToPixels, as in every
    // placeTwips call below.
    client->resize(twipsToPixels(4335), twipsToPixels(3075));
    setCentralWidget(client);
    move(twipsToPixels(2715), twipsToPixels(1455));

    placeTwips(heading(client, "lbl1_0", QStringLiteral("Startup Directory Path")), 135, 435, 3000,
               255);
    auto* change1 = new QPushButton(QStringLiteral("Change"), client);
    change1->setObjectName(QStringLiteral("btnChange1"));
    placeTwips(change1, 3180, 450, 975, 300);
    connect(change1, &QPushButton::clicked, this, &optionsFrm::btnChange1_Click);

    m_path = new QPlainTextEdit(client);
    m_path->setObjectName(QStringLiteral("Path"));
    m_path->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(m_path, 180, 765, 4000, 555);
    // The window filters events for both boxes, so a focus loss reaches Path_LostFocus or
    // filename_LostFocus; see eventFilter.
    m_path->installEventFilter(this);

    placeTwips(heading(client, "lbl2_1", QStringLiteral("Startup Database ")), 165, 1485, 3000,
               255);
    auto* change2 = new QPushButton(QStringLiteral("Change"), client);
    change2->setObjectName(QStringLiteral("btnChange2"));
    placeTwips(change2, 3165, 1485, 975, 300);
    connect(change2, &QPushButton::clicked, this, &optionsFrm::btnChange2_Click);

    m_filename = new QLineEdit(client);
    m_filename->setObjectName(QStringLiteral("filename"));
    // No length limit on the box: a cut path would be saved without a word.
    // The engine refuses one longer than the column, with a message naming it.
    placeTwips(m_filename, 165, 1785, 4000, 285);
    m_filename->installEventFilter(this);

    m_data1 = new DataControl(client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    placeTwips(m_data1, 180, 2250, 1245, 345);
    m_data1->bind(m_path, QStringLiteral("Startup Directory Path"));
    m_data1->bind(m_filename, QStringLiteral("Startup Image File"));
    // Called with a cancel flag. The handler returns without cancelling when a record is current
    // or both boxes are empty; otherwise it warns and sets the flag.
    connect(m_data1, &DataControl::validate, this, [this](bool* cancel) {
        if (m_data1->hasCurrentRecord() ||
            (startupFolder().isEmpty() && startupDatabase().isEmpty()))
            return;
        // Without the record the text would go nowhere; it stays in the box.
        services().message(QStringLiteral("The program defaults cannot be saved: the settings "
                                          "database %1 has no defaults record (ID 1 in table "
                                          "CTL). Your text stays in the box. To keep it, add "
                                          "the record, for example with\n  tabulon-sql \"%1\" "
                                          "\"INSERT INTO CTL (ID) VALUES (1)\"\nand start "
                                          "Tabulon again.")
                               .arg(QString::fromStdString(g_databaseName)),
                           programTitle(), MessageIcon::Warning, MessageButtons::Ok);
        *cancel = true;
    });
    // Data1's own error message is suppressed and replaced by one that shows only the description;
    // the error number is not used.
    connect(m_data1, &DataControl::error, this,
            [](int, const QString& description, bool* showOwnMessage) {
                services().message("Data error event hit err:" + description, programTitle(),
                                   MessageIcon::None, MessageButtons::Ok);
                *showOwnMessage = false;
            });

    auto* close = new QPushButton(QStringLiteral("&Close"), client);
    close->setObjectName(QStringLiteral("cmdClose"));
    QFont larger = close->font();
    // The Close button's font is a quarter larger than the default font.
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    close->setFont(larger);
    placeTwips(close, 165, 2580, 4035, 350);
    connect(close, &QPushButton::clicked, this, &optionsFrm::cmdClose_Click);

    // Long paths get room when the window is widened.
    auto* anchoring = new Anchoring(client);
    // The Change buttons keep to the right edge, while both boxes and Close stretch with the
    // window's width.
    anchoring->anchor(change1, AnchorTop | AnchorRight);
    anchoring->anchor(change2, AnchorTop | AnchorRight);
    anchoring->anchor(m_path, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_filename, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(close, AnchorLeft | AnchorTop | AnchorRight);
}

void optionsFrm::loadDefaults() {
    // The database name and record source are set before Refresh reads the record. Per the header,
    // an engine failure here throws out to the caller.
    m_data1->SetDatabaseName(QString::fromStdString(g_databaseName));
    m_data1->SetRecordSource(QStringLiteral("get control"));
    update();
    m_data1->Refresh();
    setWindowTitle(programTitle() + " - Program Defaults");
}

QString optionsFrm::startupFolder() const {
    return m_path->toPlainText();
}
QString optionsFrm::startupDatabase() const {
    return m_filename->text();
}

// The record is written whenever this box loses focus, even when it is empty.
void optionsFrm::filename_LostFocus() {
    m_data1->UpdateRecord();
}

void optionsFrm::Path_LostFocus() {
    // Empty text is not written. One trailing separator is then dropped from the box, so "/data/"
    // becomes "/data", while "/" stays as it is.
    if (!m_path->toPlainText().isEmpty()) m_data1->UpdateRecord();
    const QString text = m_path->toPlainText();
    if (endsWithSeparator(text)) m_path->setPlainText(text.left(text.size() - 1));
}

void optionsFrm::btnChange1_Click() {
    // A cancelled picker leaves the box unchanged, but the record is still written.
    const QString folder = PickFolder();
    if (!folder.isEmpty()) m_path->setPlainText(folder);
    m_data1->UpdateRecord();
}

void optionsFrm::btnChange2_Click() {
    QString start = m_path->toPlainText();
    const QString file = m_filename->text();
    // A name that contains a folder part starts the picker in that folder; a bare name starts it
    // in the folder shown in the start-up folder box.
    if (file.contains('\\') || file.contains('/'))
        start = QString::fromStdString(FolderOf(file.toStdString()));
    const QString chosen = PickFileToOpen(start, "Select a Startup Databse File.", "*.mdb");
    if (!chosen.isEmpty()) m_filename->setText(chosen);
    // An empty start-up folder box is filled from the folder of the database name, whether or not
    // a file was just chosen.
    if (m_path->toPlainText().isEmpty())
        m_path->setPlainText(QString::fromStdString(FolderOf(m_filename->text().toStdString())));
    m_data1->UpdateRecord();
}

void optionsFrm::cmdClose_Click() {
    // Only hides the window; it stays loaded, just as closeEvent keeps it.
    hide();
    update();
}

bool optionsFrm::eventFilter(QObject* watched, QEvent* event) {
    // Only focus loss is handled here. Every event still goes on to the base filter, so nothing is
    // consumed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_filename) filename_LostFocus();
        if (watched == m_path) Path_LostFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

void optionsFrm::closeEvent(QCloseEvent* event) {
    // The window stays loaded for the query window; closing only hides it.
    event->ignore();
    hide();
}

optionsFrm* loadOptionsWindow() {
    WindowRegistry& registry = WindowRegistry::instance();
    // A window that is already loaded is returned without reading the defaults again; only a new
    // window calls loadDefaults.
    if (auto* loaded = registry.find<optionsFrm>()) return loaded;
    auto* window = registry.load<optionsFrm>();
    window->loadDefaults();
    return window;
}

} // namespace tabulon::ui
