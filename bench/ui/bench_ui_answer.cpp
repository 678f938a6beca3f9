// The query window over a large table: time from the table click to the
// count and to the first painted screen of the answer grid, then scrolling
// to the last row and sorting, the answer views ("Answer Table ") and a saved
// query loaded back through the Load SQL window, and the process's peak
// memory. Prints figures.
//   bench_ui_answer DATABASE [TABLE]   (TABLE defaults to People)
#include "core/data/engine/SqliteSupport.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/shell/SettingsDatabase.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/HeadlessServices.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/Grid.h"
#include "ui/views/GridModel.h"
#include "ui/views/GridSizing.h"
#include "ui/views/loadSQLfrm.h"
#include "ui/views/tblFrm.h"
#include "ui/views/tblSqlFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_ui_answer DATABASE [TABLE]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The file box takes whole paths, as the file dialog gives them.
    const QString database = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString table = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("People");

    HeadlessServices services;
    setServices(&services);
    QTemporaryDir settings;
    g_databaseName = settings.filePath("Tabulon.mdb").toStdString();
    ensureSettingsDatabase(g_databaseName, settings.filePath("Sample.mdb").toStdString());

    auto* window = new sqlForm2();
    g_queryWindow = window;
    WindowRegistry::instance().add(window);
    window->load();
    window->findChild<QLineEdit*>("filename0")->setText(database);
    window->filename0_Click();
    auto* tables = window->findChild<Grid*>("tblGrid");
    auto* answer = window->findChild<Grid*>("Grid1");
    int row = -1;
    for (int r = 1; r < tables->Rows(); ++r)
        if (tables->TextMatrix(r, 0) == table) row = r;
    if (row < 0) {
        std::fprintf(stderr, "no table %s in %s\n", qPrintable(table), qPrintable(database));
        return 1;
    }
    const double baseline = peakMiB();

    tables->SetRow(row);
    QElapsedTimer timer;
    const std::int64_t executionsBefore = engine::statementExecutions();
    timer.start();
    window->tblGrid_Click(); // fields, refresh, column sizing and the count
    const double toCount = seconds(timer);
    answer->grab(); // paints the first screen of the answer
    const double toPaint = seconds(timer);
    const std::int64_t executions = engine::statementExecutions() - executionsBefore;
    const QString count = window->findChild<QLabel*>("ct")->text();

    timer.restart();
    answer->scrollToBottom();
    answer->grab();
    const double toEnd = seconds(timer);
    const QString last = answer->TextMatrix(answer->Rows() - 1, 1);

    // Sizing runs on mouse moves over some windows: its cost per call.
    constexpr int sizings = 1000;
    timer.restart();
    for (int i = 0; i < sizings; ++i)
        sizeGridColumns(*answer);
    const double perSizing = seconds(timer) / sizings;

    answer->SetRow(1);
    answer->SetCol(2);
    timer.restart();
    answer->Sort(2);
    answer->scrollToTop();
    answer->grab();
    const double toSort = seconds(timer);
    timer.restart();
    answer->scrollToBottom();
    answer->grab();
    const double toSortedEnd = seconds(timer);
    std::printf("sorted descending: first screen %.3f s (target 0.15 s), last row %.3f s "
                "(target 0.5 s)\n",
                toSort, toSortedEnd);

    std::printf("statement executions for the click, first screen and count: %lld (the answer, "
                "its count and the engine's own catalog checks)\n",
                static_cast<long long>(executions));
    std::printf("%s: count \"%s\" %.3f s, first screen %.3f s, last row (ID %s) %.3f s, "
                "sort descending %.3f s, rows fetched %lld, peak %.1f MiB (%.1f MiB before the "
                "click), column sizing %.1f us a call over %d columns\n",
                qPrintable(table), qPrintable(count), toCount, toPaint, qPrintable(last), toEnd,
                toSort, static_cast<long long>(answer->gridModel()->rowsFetched()), peakMiB(),
                baseline, perSizing * 1e6, answer->Cols());

    // "Answer Table ": the SQL / Answer window and the Table View load, each
    // opening the statement, counting it and painting its first screen.
    g_currentSql = "Select * From " + table.toStdString() + ";";
    timer.restart();
    window->tblOpt_Click();
    auto* view = WindowRegistry::instance().find<tblFrm>();
    if (!view) {
        std::fprintf(stderr, "the Table View did not open for %s\n", qPrintable(table));
        return 1;
    }
    view->grid1()->grab();
    const double toViews = seconds(timer);
    const QString viewCount = view->ct()->text();

    // Saved, then loaded back: the query window runs it and both views show.
    runSqlAnswerCommand(&tblSqlFrm::qSaveOpt_Click);
    view->close();
    WindowRegistry::instance().find<tblSqlFrm>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    loadSQLfrm* saved = loadLoadSqlWindow();
    saved->grid1()->SetRow(saved->grid1()->Rows() - 1);
    timer.restart();
    saved->loadOpt_Click();
    WindowRegistry::instance().find<tblFrm>()->grid1()->grab();
    const double toLoaded = seconds(timer);
    std::printf("Answer Table: both views \"%s\" %.3f s; saved query loaded and shown %.3f s; "
                "peak %.1f MiB\n",
                qPrintable(viewCount), toViews, toLoaded, peakMiB());
    UnloadAllWindows();
    return 0;
}
