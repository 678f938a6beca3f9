/*
 * Shows a conversion's progress from report calls made by the helper's callback. showFigures turns
 * the helper's per-table row counts into an overall bar. reject sets a flag that report returns,
 * which stops the conversion. installAccessFileOpenerWithProgress registers an opener with
 * DBEngine that makes one dialog per open and rewords a cancellation error to name the file.
 */
#include "ui/shell/ConversionProgress.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "ui/shell/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tabulon::ui {

namespace {

// Bar range 0..1000, so the value stays within int even when row counts do not.
constexpr int kBarSteps = 1000;

// The shared_ptr lets every copy of the Clock read one timer, started when the dialog is built.
ConversionProgress::Clock startedNow() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

// With no clock given, time counts from construction.
ConversionProgress::ConversionProgress(const QString& accessFile, QWidget* parent, Clock clock)
    : QDialog(parent), m_clock(clock ? std::move(clock) : startedNow()), m_table(new QLabel(this)),
      m_rows(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("conversionProgress"));
    setWindowTitle(programTitle());
    // The open waits for the conversion, so the other windows must too.
    setWindowModality(Qt::ApplicationModal);
    auto* file = new QLabel(
        QStringLiteral("Reading the Access file ") + QFileInfo(accessFile).fileName(), this);
    file->setObjectName(QStringLiteral("file"));
    file->setToolTip(accessFile);
    m_table->setObjectName(QStringLiteral("table"));
    m_rows->setObjectName(QStringLiteral("rows"));
    m_bar->setObjectName(QStringLiteral("bar"));
    m_bar->setTextVisible(false);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &ConversionProgress::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(m_table);
    layout->addWidget(m_rows);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // The empty table name shows "Starting" and a busy bar until the first report.
    showFigures({}, 0, 0);
}

void ConversionProgress::showFigures(const std::string& table, long long rowsDone,
                                     long long rowsTotal) {
    // The helper counts rows per table; the bar counts them over all tables.
    if (table != m_currentTable) {
        // Example: table A reached 300 rows, then B's first report says 20, so earlier rows become
        // 300 and overall 320.
        m_rowsOfEarlierTables += m_rowsOfCurrent;
        m_currentTable = table;
    }
    m_rowsOfCurrent = rowsDone;
    m_table->setText(table.empty() ? QStringLiteral("Starting")
                                   : QStringLiteral("Table ") + QString::fromStdString(table));
    const long long overall = m_rowsOfEarlierTables + rowsDone;
    if (rowsTotal > 0) {
        m_rows->setText(QStringLiteral("%1 rows of this table read, %2 of %3 in all")
                            .arg(rowsDone)
                            .arg(overall)
                            .arg(rowsTotal));
        m_bar->setRange(0, kBarSteps);
        // min keeps the bar at most full. Example: 320 of 1280 rows gives 320*1000/1280 = 250.
        m_bar->setValue(static_cast<int>(std::min(overall, rowsTotal) * kBarSteps / rowsTotal));
    } else {
        m_rows->setText(QStringLiteral("%1 rows of this table read").arg(rowsDone));
        m_bar->setRange(0, 0); // busy: the total is not known yet
    }
}

bool ConversionProgress::report(const std::string& table, long long rowsDone, long long rowsTotal) {
    // Once cancelled, nothing is updated and the helper keeps getting false.
    if (m_cancelled) return false;
    showFigures(table, rowsDone, rowsTotal);
    // The window shows at the first report arriving 500 ms or more after the start.
    if (!isVisible() && m_clock() >= kShowAfterMs) show();
    // Until the window shows, clicks wait: they belong to windows that are
    // busy opening the file.
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
    // A Cancel click handled during processEvents is answered in this same report.
    return !m_cancelled;
}

// The flag is what report returns to the helper. Disabling the button and showing "Cancelling"
// mark the wait until the helper stops.
void ConversionProgress::reject() {
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_rows->setText(QStringLiteral("Cancelling"));
    QDialog::reject();
}

void installAccessFileOpenerWithProgress(const std::string& helperPath) {
    // An empty path selects the default helper.
    const std::string helper = helperPath.empty() ? jetfile::defaultHelperPath() : helperPath;
    engine::DBEngine::setAccessFileOpener([helper](const std::string& path, engine::FileFormat) {
        // One dialog lives on the stack for each open, parented to the active window.
        ConversionProgress progress(QString::fromStdString(path), QApplication::activeWindow());
        try {
            return jetfile::openAccessFileCopy(
                helper, path, [&progress](const std::string& table, long long done, long long all) {
                    return progress.report(table, done, all);
                });
        } catch (const JetError& e) {
            // Other errors pass on unchanged. A cancellation is thrown again with the same code
            // and source but with words naming the file.
            if (e.code() != JetErrorCode::Cancelled) throw;
            throw JetError(e.code(),
                           "Opening '" + path + "' was cancelled; nothing of it was kept.",
                           e.source());
        }
    });
}

} // namespace tabulon::ui
