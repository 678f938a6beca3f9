// Makes edits through the Edit window's data control, as fast as it can,
// until it is killed or has made its count, and says on stdout what it tried
// and which writes came back acknowledged. crash_safety drives it.
//   crash_edit_worker edits DATABASE TAG
//       sets Val of record after record to TAG-n: "TRY id value", then
//       "ACK id value" once the move that writes it has returned.
//   crash_edit_worker increments DATABASE COUNT
//       waits for a line on stdin (so that two start together), then adds 1
//       to N of the first record COUNT times, reading the box each time;
//       prints "DONE acks reported".
#include "core/data/sqlmodule/Globals.h"
#include "ui/editor/editFrm.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/HeadlessServices.h"
#include "ui/shell/ProgramState.h"
#include "ui/views/DataControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <unistd.h>

#include <cstdio>
#include <string>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

// Unbuffered, so a line on the pipe is never lost with the process.
void say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) _exit(3);
}

void pick(editFrm& window, const QString& field) {
    const auto items = window.fldLst()->findItems(field, Qt::MatchExactly);
    if (items.isEmpty()) {
        std::fprintf(stderr, "no field %s\n", qPrintable(field));
        _exit(2);
    }
    window.fldLst()->setCurrentItem(items.first());
    window.fldLst_DblClick();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s edits|increments DATABASE TAG|COUNT\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HeadlessServices services;
    setServices(&services);
    const std::string mode = argv[1];
    const QString table = mode == "edits" ? QStringLiteral("Edits") : QStringLiteral("Counter");

    g_currentDatabase = argv[2];
    sqlForm2 query;
    g_queryWindow = &query;
    query.data1()->SetDatabaseName(QString::fromStdString(g_currentDatabase));
    query.data1()->SetRecordSource(table);
    editFrm& window = *new editFrm();
    window.fillFieldList();
    pick(window, QStringLiteral("ID"));
    pick(window, mode == "edits" ? QStringLiteral("Val") : QStringLiteral("N"));
    DataControl* data1 = window.data1();
    QLineEdit* id = window.fld1(0);
    QLineEdit* value = window.fld1(1);
    say("READY");

    if (mode == "edits") {
        const std::string tag = argv[3];
        const std::int64_t records = data1->RecordCount();
        for (long n = 0;; ++n) {
            const std::string text = tag + "-" + std::to_string(n);
            const std::string record = id->text().toStdString();
            value->setText(QString::fromStdString(text));
            say("TRY " + record + " " + text);
            const int before = services.messages;
            if (data1->Recordset()->AbsolutePosition() + 1 >= records)
                data1->MoveFirst();
            else
                data1->MoveNext();
            if (services.messages == before) say("ACK " + record + " " + text);
        }
    }

    char go[8];
    if (read(STDIN_FILENO, go, sizeof go) < 0) return 3;
    const long count = std::stol(argv[3]);
    long acks = 0;
    for (long n = 0; n < count; ++n) {
        value->setText(QString::number(value->text().toLong() + 1));
        const int before = services.messages;
        data1->MoveNext(); // one record: writes, then shows it as stored now
        if (services.messages == before)
            ++acks;
        else
            data1->ShowCurrentRecord(); // the typed value is given up
    }
    say("DONE " + std::to_string(acks) + " " + std::to_string(services.messages));
    setServices(nullptr);
    return 0;
}
