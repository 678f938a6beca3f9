// Services that answer from a script and record what the windows asked, so
// no test blocks on a dialog and none can end the session.
#pragma once

#include "ui/shell/Services.h"

#include <QList>
#include <QStringList>

namespace tabulon::ui::test {

class FakeServices : public Services {
public:
    struct Message {
        QString text;
        QString title;
        MessageIcon icon;
        MessageButtons buttons;
    };
    struct FileDialog {
        QString folder;
        QString title;
        QString initialName;
        QStringList filters;
    };

    FakeServices() { setServices(this); }
    ~FakeServices() override { setServices(nullptr); }

    // Answers for the next message boxes (Ok when none is scripted).
    void setNextAnswer(MessageAnswer answer) { m_answers.append(answer); }
    // What the next file or folder dialog returns; empty text is a cancel.
    void setNextFileName(const QString& path) { m_fileNames.append(path); }
    void setNextFolder(const QString& path) { m_folders.append(path); }

    MessageAnswer message(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons) override;
    QString openFileName(const QString& folder, const QString& title, const QString& initialName,
                         const QStringList& nameFilters) override;
    QString saveFileName(const QString& folder, const QString& title, const QString& initialName,
                         const QStringList& nameFilters) override;
    QString folderName(const QString& title) override;
    void beep() override { ++beeps; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    bool startProgram(const QString& commandLine) override;
    bool openWebAddress(const QString& url) override;
    bool exitSession(ExitCommand command) override;

    QList<Message> messages;
    QList<FileDialog> fileDialogs;
    QStringList folderDialogTitles;
    int beeps = 0;
    QString clipboard;
    QStringList programsStarted;
    QStringList webAddresses;
    QList<ExitCommand> exitCommands;
    bool exitAccepted = true; // false: the session manager refuses

private:
    QList<MessageAnswer> m_answers;
    QStringList m_fileNames;
    QStringList m_folders;
};

} // namespace tabulon::ui::test
