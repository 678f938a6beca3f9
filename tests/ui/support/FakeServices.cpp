/*
 * Each service call records its arguments in a public list, then returns the next scripted answer
 * from the front of its queue. When the queue is empty it returns a default: Ok for messages and
 * empty text, a cancel, for dialogs.
 */
#include "support/FakeServices.h"

namespace tabulon::ui::test {

MessageAnswer FakeServices::message(const QString& text, const QString& title, MessageIcon icon,
                                    MessageButtons buttons) {
    messages.append({text, title, icon, buttons});
    return m_answers.isEmpty() ? MessageAnswer::Ok : m_answers.takeFirst();
}

QString FakeServices::openFileName(const QString& folder, const QString& title,
                                   const QString& initialName, const QStringList& nameFilters) {
    fileDialogs.append({folder, title, initialName, nameFilters});
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString FakeServices::saveFileName(const QString& folder, const QString& title,
                                   const QString& initialName, const QStringList& nameFilters) {
    // Save and open dialogs share one record list and one queue of names, so scripted names are
    // used in call order across both.
    return openFileName(folder, title, initialName, nameFilters);
}

QString FakeServices::folderName(const QString& title) {
    folderDialogTitles.append(title);
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

bool FakeServices::startProgram(const QString& commandLine) {
    programsStarted.append(commandLine);
    // Programs and web addresses are only recorded, and both calls always report success.
    return true;
}

bool FakeServices::openWebAddress(const QString& url) {
    webAddresses.append(url);
    return true;
}

bool FakeServices::exitSession(ExitCommand command) {
    exitCommands.append(command); // recorded, never carried out
    return exitAccepted;
}

} // namespace tabulon::ui::test
