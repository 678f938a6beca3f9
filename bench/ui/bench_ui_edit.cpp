// The Edit window over a large table: the time of each move of its data
// control bar (last, back one, first, last again, with an edit written on
// the way), the count caption after each, and the process's peak memory.
// Prints figures.
//   bench_ui_edit DATABASE [TABLE [PICTURE.png]]   (TABLE defaults to People;
//   the window is pictured after the last move when a file is named)
#include "core/data/sqlmodule/Globals.h"
#include "ui/editor/editFrm.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/HeadlessServices.h"
#include "ui/shell/ProgramState.h"
#include "ui/views/DataControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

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

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_ui_edit DATABASE [TABLE]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HeadlessServices services;
    setServices(&services);
    g_currentDatabase = argv[1];
    const QString table = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("People");

    sqlForm2 query;
    g_queryWindow = &query;
    query.data1()->SetDatabaseName(QString::fromStdString(g_currentDatabase));
    query.data1()->SetRecordSource(table);
    const double baseline = peakMiB();
    QElapsedTimer timer;
    timer.start();
    auto* window = new editFrm();
    window->fillFieldList();
    const double toOpen = timer.nsecsElapsed() / 1e9;
    // The first two fields, or ID and Name when the table has them.
    QStringList picks = {QStringLiteral("ID"), QStringLiteral("Name")};
    for (const QString& name : picks)
        if (window->fldLst()->findItems(name, Qt::MatchExactly).isEmpty()) picks.clear();
    for (int i = 0; picks.isEmpty() && i < std::min(2, window->fldLst()->count()); ++i)
        picks << window->fldLst()->item(i)->text();
    for (const QString& name : picks) {
        window->fldLst()->setCurrentItem(window->fldLst()->findItems(name, Qt::MatchExactly)[0]);
        window->fldLst_DblClick();
    }
    DataControl* data1 = window->data1();
    std::printf("%s: open %.3f s\n", qPrintable(table), toOpen);
    const auto step = [&](const char* name, auto move) {
        timer.restart();
        move();
        const double took = timer.nsecsElapsed() / 1e9;
        window->updateCT();
        std::printf("  %-26s %.4f s  position %lld  caption \"%s\"  box \"%s\"\n", name, took,
                    static_cast<long long>(data1->Recordset()->AbsolutePosition()),
                    qPrintable(window->ct()->text()), qPrintable(window->fld1(0)->text()));
    };
    step("move last", [&] { data1->MoveLast(); });
    step("move previous", [&] { data1->MovePrevious(); });
    step("move first", [&] { data1->MoveFirst(); });
    step("move next", [&] { data1->MoveNext(); });
    window->fld1(1)->setText(window->fld1(1)->text());
    step("move last", [&] { data1->MoveLast(); });
    window->fld1(1)->setText(window->fld1(1)->text() + QStringLiteral("x"));
    step("move previous, writing", [&] { data1->MovePrevious(); });
    step("move first", [&] { data1->MoveFirst(); });
    std::printf("  peak %.1f MiB (%.1f MiB before the window)\n", peakMiB(), baseline);
    if (argc > 3) window->grab().save(QString::fromLocal8Bit(argv[3]));
    window->close();
    return 0;
}
