/*
 * Implements Services with Qt message boxes, file dialogs, the clipboard, QProcess and the systemd
 * tools. services() returns the object given to setServices if there is one, else a single
 * DesktopServices built on first use.
 */
#include "ui/shell/DesktopServices.h"

#include "ui/util/FileOpen.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace tabulon::ui {

namespace {

DesktopServices& desktopServices() {
    static DesktopServices instance;
    return instance;
}

// Set by setServices; null means the desktop instance is used.
Services* g_installed = nullptr;

// None maps to NoIcon.
QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok gives a lone Ok button.
QMessageBox::StandardButtons toQtButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

Services& services() {
    return g_installed ? *g_installed : desktopServices();
}

// Passing nullptr goes back to the desktop services; the pointer is stored as given.
void setServices(Services* replacement) {
    g_installed = replacement;
}

MessageAnswer DesktopServices::message(const QString& text, const QString& title, MessageIcon icon,
                                       MessageButtons buttons) {
    // An empty title falls back to programTitle().
    QMessageBox box(toQtIcon(icon), title.isEmpty() ? programTitle() : title, text,
                    toQtButtons(buttons));
    // Any result other than Cancel, Yes or No, such as Ok, maps to Ok.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Ok;
    }
}

QString DesktopServices::openFileName(const QString& folder, const QString& title,
                                      const QString& initialName, const QStringList& nameFilters) {
    QFileDialog dialog(nullptr, title, folder);
    prepareOpenFileDialog(dialog, initialName, nameFilters);
    // A cancelled dialog or an empty selection gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString DesktopServices::saveFileName(const QString& folder, const QString& title,
                                      const QString& initialName, const QStringList& nameFilters) {
    QFileDialog dialog(nullptr, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(nameFilters);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString DesktopServices::folderName(const QString& title) {
    // Browsing starts at the filesystem root; cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(nullptr, title, QDir::rootPath());
}

void DesktopServices::beep() {
    QApplication::beep();
}

void DesktopServices::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

bool DesktopServices::startProgram(const QString& commandLine) {
    // Quotes group words: "\"my prog\" -a" gives program "my prog" and arguments {"-a"}. An empty
    // line starts nothing.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) return false;
    const QString program = parts.takeFirst();
    // Detached, so the program outlives this one; the result says only whether it started.
    return QProcess::startDetached(program, parts);
}

bool DesktopServices::openWebAddress(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

bool DesktopServices::exitSession(ExitCommand command) {
    // systemd-logind does the work; its own checks (inhibitors, polkit, which
    // may ask the user for a password) decide, so the answer is waited for.
    QString program = QStringLiteral("systemctl");
    QStringList arguments;
    switch (command) {
    case ExitCommand::LogOff: {
        // LogOff ends this session through loginctl; the other commands use systemctl.
        const QString session = qEnvironmentVariable("XDG_SESSION_ID");
        if (session.isEmpty()) return false; // not in a logind session
        program = QStringLiteral("loginctl");
        arguments = {QStringLiteral("terminate-session"), session};
        break;
    }
    case ExitCommand::ShutDown:
        arguments = {QStringLiteral("poweroff")};
        break;
    case ExitCommand::Reboot:
        arguments = {QStringLiteral("reboot")};
        break;
    }
    QProcess process;
    process.start(program, arguments);
    // Waits up to 120 seconds, and a password prompt counts against that time. Failing to start or
    // to finish gives false.
    if (!process.waitForStarted() || !process.waitForFinished(120'000)) return false;
    // Success only on a normal exit with code 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace tabulon::ui
