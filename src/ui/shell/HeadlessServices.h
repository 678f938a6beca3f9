// Services for runs without a user: benchmarks and the crash-safety worker.
// Every message is answered Ok at once and written to standard error, every
// dialog is cancelled, and nothing is started or ended.
#pragma once

#include "ui/shell/Services.h"

namespace tabulon::ui {

class HeadlessServices : public Services {
public:
    int messages = 0; // how many were shown, so a caller can tell a step reported

    MessageAnswer message(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons) override;
    QString openFileName(const QString&, const QString&, const QString&,
                         const QStringList&) override {
        return {};
    }
    QString saveFileName(const QString&, const QString&, const QString&,
                         const QStringList&) override {
        return {};
    }
    QString folderName(const QString&) override { return {}; }
    void beep() override {}
    void setClipboardText(const QString&) override {}
    bool startProgram(const QString&) override { return false; }
    bool openWebAddress(const QString&) override { return false; }
    bool exitSession(ExitCommand) override { return false; }
};

} // namespace tabulon::ui
