// The real services, on Qt's dialogs and the desktop session.
#pragma once

#include "ui/shell/Services.h"

namespace tabulon::ui {

// Has no state of its own: each call makes its own dialog, box or process. So the one instance
// behind services() serves every window.
class DesktopServices : public Services {
public:
    MessageAnswer message(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons) override;
    QString openFileName(const QString& folder, const QString& title, const QString& initialName,
                         const QStringList& nameFilters) override;
    QString saveFileName(const QString& folder, const QString& title, const QString& initialName,
                         const QStringList& nameFilters) override;
    QString folderName(const QString& title) override;
    void beep() override;
    void setClipboardText(const QString& text) override;
    bool startProgram(const QString& commandLine) override;
    bool openWebAddress(const QString& url) override;
    // True only when the systemd command exits normally with code 0. LogOff outside a logind
    // session gives false without running anything.
    bool exitSession(ExitCommand command) override;
};

} // namespace tabulon::ui
