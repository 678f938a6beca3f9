// Everything the windows ask of the desktop goes through one object: message
// boxes, file and folder dialogs, the beep, the clipboard, starting programs,
// web addresses and the exit commands. Tests install a fake that answers from
// a script, so no window blocks a test and no test can log anyone off.
#pragma once

#include <QString>

namespace tabulon::ui {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };
enum class ExitCommand { LogOff, ShutDown, Reboot };

class Services {
public:
    virtual ~Services() = default;

    virtual MessageAnswer message(const QString& text, const QString& title, MessageIcon icon,
                                  MessageButtons buttons) = 0;
    // Empty text when the user cancels. nameFilters are Qt filter strings.
    virtual QString openFileName(const QString& folder, const QString& title,
                                 const QString& initialName, const QStringList& nameFilters) = 0;
    // The file to write; empty text when the user cancels.
    virtual QString saveFileName(const QString& folder, const QString& title,
                                 const QString& initialName, const QStringList& nameFilters) = 0;
    virtual QString folderName(const QString& title) = 0;
    virtual void beep() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual bool startProgram(const QString& commandLine) = 0;
    virtual bool openWebAddress(const QString& url) = 0;
    // False when the session manager refused the command or was not reached.
    virtual bool exitSession(ExitCommand command) = 0;
};

// The services in use; the desktop ones unless a test installed its own.
Services& services();
// Installs replacement services (not owned); nullptr restores the desktop ones.
void setServices(Services* replacement);

// The program's title, used on message boxes that give none of their own.
inline QString programTitle() {
    return QStringLiteral("Tabulon");
}

} // namespace tabulon::ui
