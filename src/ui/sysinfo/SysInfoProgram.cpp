/*
 * Finds and starts a program that shows system information. findSystemInfoProgram builds a
 * candidate list from a colon-separated list of desktops, with desktop-specific programs first and
 * the general list after, and returns the path of the first candidate found. StartSysInfo passes
 * it XDG_CURRENT_DESKTOP and starts the result through services(). It shows one message when
 * nothing was found or the start failed.
 */
#include "ui/sysinfo/SysInfoProgram.h"

#include "ui/shell/Services.h"

#include <QStandardPaths>

#include <array>

namespace tabulon::ui {

namespace {

struct DesktopPrograms {
    const char* desktop;
    // Unused slots hold nullptr and are skipped when the candidate list is built.
    std::array<const char*, 3> programs;
};

// What each desktop ships to show the machine; the general list follows for
// desktops not named here or whose own program is not installed.
const DesktopPrograms kDesktopPrograms[] = {
    {"KDE", {"kinfocenter", "plasma-systemmonitor", "ksysguard"}},
    {"GNOME", {"gnome-system-monitor", nullptr, nullptr}},
    {"Unity", {"gnome-system-monitor", nullptr, nullptr}},
    {"Budgie", {"gnome-system-monitor", nullptr, nullptr}},
    {"Cinnamon", {"gnome-system-monitor", nullptr, nullptr}},
    {"MATE", {"mate-system-monitor", nullptr, nullptr}},
    {"XFCE", {"xfce4-taskmanager", nullptr, nullptr}},
    {"LXQt", {"qps", nullptr, nullptr}},
    {"LXDE", {"lxtask", nullptr, nullptr}},
};

const char* const kGeneralPrograms[] = {
    "hardinfo2",           "hardinfo",          "kinfocenter",          "gnome-system-monitor",
    "mate-system-monitor", "xfce4-taskmanager", "plasma-systemmonitor", "lxtask",
};

// Paths without spaces or quotes pass unchanged. Otherwise each quote becomes three quotes and the
// whole path is wrapped in quotes, so /opt/my tools/x becomes "/opt/my tools/x".
QString quotedForCommandLine(const QString& path) {
    if (!path.contains(' ') && !path.contains('"')) return path;
    return '"' + QString(path).replace('"', QStringLiteral("\"\"\"")) + '"';
}

} // namespace

QString findSystemInfoProgram(const QString& desktops, const QStringList& searchPaths) {
    QStringList candidates;
    // Desktop names match without regard to case, so "ubuntu:GNOME" adds gnome-system-monitor
    // through the GNOME entry; names that match no entry add nothing.
    for (const QString& desktop : desktops.split(':', Qt::SkipEmptyParts))
        for (const DesktopPrograms& entry : kDesktopPrograms)
            if (desktop.compare(QLatin1String(entry.desktop), Qt::CaseInsensitive) == 0)
                for (const char* program : entry.programs)
                    if (program) candidates << QString::fromLatin1(program);
    // A program can appear twice in the list; a later duplicate is only looked up again and cannot
    // change the result.
    for (const char* program : kGeneralPrograms)
        candidates << QString::fromLatin1(program);
    for (const QString& name : candidates) {
        // With an empty searchPaths, QStandardPaths searches the system PATH.
        const QString found = QStandardPaths::findExecutable(name, searchPaths);
        if (!found.isEmpty()) return found;
    }
    return {};
}

void StartSysInfo() {
    const QString program = findSystemInfoProgram(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    // The message is shown both when no program was found and when starting the one found failed.
    if (!program.isEmpty() && services().startProgram(quotedForCommandLine(program))) return;
    services().message(QStringLiteral("System Information Is Unavailable At This Time"),
                       programTitle(), MessageIcon::None, MessageButtons::Ok);
}

} // namespace tabulon::ui
