/*
 * Brings the program up in a fixed order. runTabulon sets the core's date patterns from the system
 * locale, installs the Access file opener, and prepares the settings database; it stops with exit
 * code 1 if that fails. Only then is the query window created, registered and loaded, given any
 * database named on the command line, and scripted for screenshots when TABULON_SHOT_COMMANDS is
 * set. When the event loop ends, every registered window is unloaded and the loop's exit code is
 * returned.
 */
#include "ui/shell/Startup.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/shell/SettingsDatabase.h"
#include "core/util/StringFunctions.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/CommandLineFile.h"
#include "ui/shell/ConversionProgress.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/Services.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/Grid.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>

namespace tabulon::ui {

namespace {

// Qt writes "AP"/"ap" for the day half and "t" for the time zone; the core
// knows "AM/PM" and has no zone.
std::string toCorePattern(QString pattern) {
    // Narrow and ordinary no-break spaces, which some locales place before the day half, become
    // plain spaces, so the pattern handed to the core has only ordinary spaces.
    pattern.replace(QChar(0x202f), ' ').replace(QChar(0x00a0), ' ');
    // Example: "h:mm:ss AP t" loses " t" and becomes "h:mm:ss AP".
    pattern.replace(QRegularExpression(QStringLiteral("\\s*t+")), QString());
    // The alternatives are tried longest first, so "AP" becomes one "AM/PM", not two; the example
    // above ends as "h:mm:ss AM/PM".
    pattern.replace(QRegularExpression(QStringLiteral("(AP|ap|A|a)")), QStringLiteral("AM/PM"));
    return pattern.trimmed().toStdString();
}

// "table=NAME" among the screenshot commands clicks that table in the table
// list, so the answer views have a statement to show.
void chooseTableForScreenshot(QWidget* window, const QString& table) {
    // Does nothing unless the window is the query window and has a grid named tblGrid.
    auto* query = qobject_cast<sqlForm2*>(window);
    auto* tables = window->findChild<Grid*>(QStringLiteral("tblGrid"));
    if (!query || !tables) return;
    // Row 0 is not searched. The first row whose column 0 matches exactly is selected and clicked,
    // and any later matches are ignored.
    for (int r = 1; r < tables->Rows(); ++r) {
        if (tables->TextMatrix(r, 0) != table) continue;
        tables->SetRow(r);
        tables->SetCol(0);
        query->tblGrid_Click();
        return;
    }
}

// scripts/screenshot names query-window commands (menu entries by object
// name, comma-separated) to run once the window is up, so each window can be
// pictured without a mouse.
void triggerScreenshotCommands(QWidget* window) {
    const QString names = qEnvironmentVariable("TABULON_SHOT_COMMANDS");
    if (names.isEmpty()) return;
    // The 500 ms delay gives the window time to come up before the commands run. Because the timer
    // is tied to window, it is dropped if the window is deleted first.
    QTimer::singleShot(500, window, [window, names] {
        // Commands run in the order given. For example, "size=800x600,table=Orders,actName"
        // resizes the window, selects Orders, and then triggers the action named actName.
        for (const QString& name : names.split(',', Qt::SkipEmptyParts)) {
            if (name.trimmed().startsWith("table=")) {
                chooseTableForScreenshot(window, name.trimmed().mid(6));
                continue;
            }
            if (name.trimmed().startsWith("size=")) {
                const QStringList wh = name.trimmed().mid(5).split('x');
                // A size without exactly one "x", such as "800", is skipped; a part that is not a
                // number becomes 0 through toInt.
                if (wh.size() == 2) window->resize(wh[0].toInt(), wh[1].toInt());
                continue;
            }
            // A name that matches no action is ignored without a message.
            if (auto* action = window->findChild<QAction*>(name.trimmed())) action->trigger();
        }
    });
}

// The file holds the user's saved queries, so it is only ever moved aside,
// and only when the file itself is at fault.
QString settingsFailureAdvice(int number) {
    std::error_code ec;
    // A missing file means creation failed, whatever the error number. The error_code overload
    // makes a filesystem failure read as "missing" instead of throwing here.
    if (!std::filesystem::exists(g_databaseName, ec))
        return QStringLiteral("Tabulon could not create it. Check that its folder exists, can "
                              "be written and has free space, then start Tabulon again.");
    // Codes not listed, including the 0 passed for failures that are not engine errors, get the
    // general advice unless a listed code equals that number.
    switch (static_cast<JetErrorCode>(number)) {
    case JetErrorCode::CurrentlyLocked:
    case JetErrorCode::FileLocked:
    case JetErrorCode::FileInUse:
        return QStringLiteral("Another program is using the file. Close it, or wait until it "
                              "has finished, then start Tabulon again.");
    case JetErrorCode::CannotOpenFile:
    case JetErrorCode::ReadOnly:
        return QStringLiteral("Check that you may read and write the file and its folder, "
                              "then start Tabulon again.");
    case JetErrorCode::DiskError:
        return QStringLiteral("Check the disk the file is on (free space, whether it is still "
                              "attached), then start Tabulon again.");
    case JetErrorCode::UnrecognizedFormat:
    case JetErrorCode::CannotOpenDatabase:
    case JetErrorCode::InputTableNotFound:
    case JetErrorCode::FieldNotFound:
        return QStringLiteral("Move the file aside and start Tabulon again: a fresh one is "
                              "created in its place. Keep the moved file: it holds your saved "
                              "queries.");
    default:
        return QStringLiteral("Start Tabulon again; if this message comes back, keep the file "
                              "(it holds your saved queries) and report the message above.");
    }
}

} // namespace

DateFormats dateFormatsFromLocale(const QLocale& locale) {
    DateFormats formats;
    // An empty pattern after conversion falls back to the core's default, taken from a
    // default-constructed DateFormats.
    formats.shortDate = toCorePattern(locale.dateFormat(QLocale::ShortFormat));
    formats.longTime = toCorePattern(locale.timeFormat(QLocale::LongFormat));
    if (formats.shortDate.empty()) formats.shortDate = DateFormats{}.shortDate;
    if (formats.longTime.empty()) formats.longTime = DateFormats{}.longTime;
    return formats;
}

bool prepareSettingsDatabase(const QString& programDir) {
    // g_databaseName is set before anything can fail, so the failure message and
    // settingsFailureAdvice both use this path.
    g_databaseName = settingsDatabasePath(programDir.toStdString());
    // The sample database is expected in the same folder as the settings database.
    const std::string sample = FolderOf(g_databaseName) + "/Sample.mdb";
    try {
        ensureSettingsDatabase(g_databaseName, sample);
        // Fails now, with one message, rather than halfway through the load.
        auto settings = engine::DBEngine::OpenDatabase(g_databaseName);
        // Each source is closed at once; only opening it matters here.
        settings->OpenRecordset("get control")->Close();
        settings->OpenRecordset("Operators")->Close();
        settings->OpenRecordset("Lists")->Close();
        return true;
    } catch (const std::exception& e) {
        // Engine errors supply their description and number; any other exception supplies what()
        // and the number 0.
        const auto* jet = dynamic_cast<const JetError*>(&e);
        const QString detail =
            QString::fromStdString(jet ? jet->description() : std::string(e.what()));
        services().message("Tabulon cannot use its settings database\n" +
                               QString::fromStdString(g_databaseName) + "\n\n" + detail + "\n\n" +
                               settingsFailureAdvice(jet ? jet->number() : 0),
                           programTitle(), MessageIcon::Critical, MessageButtons::Ok);
        return false;
    }
}

int runTabulon() {
    // The date patterns and the file opener are in place before the settings database or any
    // window is touched.
    setDateFormats(dateFormatsFromLocale(QLocale::system()));
    installAccessFileOpenerWithProgress();
    if (!prepareSettingsDatabase(QCoreApplication::applicationDirPath())) return 1;

    auto* window = new sqlForm2();
    // g_queryWindow is set before load(), so code run during the load can already reach the window
    // through it.
    g_queryWindow = window;
    WindowRegistry::instance().add(window);
    window->load();
    const QString file = databaseFromArguments(QCoreApplication::arguments());
    if (!file.isEmpty()) openDatabaseFromCommandLine(window, file);
    triggerScreenshotCommands(window);
    const int code = QApplication::exec();
    // Runs only after exec has returned: every registered window is hidden and queued for
    // deletion, and exec's code is returned unchanged.
    UnloadAllWindows();
    return code;
}

} // namespace tabulon::ui
