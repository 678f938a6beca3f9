// The operating system, the two folders, the computer and the user, read once
// when the object is made; and the three exit commands, which go to whoever
// the caller named to carry them out (the desktop session, or a test's fake).
#pragma once

#include <functional>
#include <string>

namespace tabulon {

enum class ExitAction { Logoff, Shutdown, Reboot };
// Asks for an exit command; false when it could not be asked for or was refused.
using ExitRequester = std::function<bool(ExitAction)>;

class SystemCls {
public:
    explicit SystemCls(ExitRequester exitRequester = {});

    // The distribution's name (os-release), else the kernel's name.
    const std::string& OperatingSystem() const { return m_operatingSystem; }
    // Major and minor of the kernel release, and what follows them.
    const std::string& Version() const { return m_version; }
    const std::string& Build() const { return m_build; }
    // The kernel's own build text (uname's version), blanks trimmed.
    const std::string& ServicePack() const { return m_servicePack; }
    // The user's home folder and the program's folder.
    const std::string& WindowsPath() const { return m_windowsPath; }
    const std::string& WindowsSystemPath() const { return m_windowsSystemPath; }
    const std::string& ComputerName() const { return m_computerName; }
    const std::string& UserName() const { return m_userName; }

    // No confirmation is asked; the session manager's own checks apply.
    bool Logoff();
    bool Shutdown();
    bool Reboot();

private:
    bool request(ExitAction action);

    ExitRequester m_exitRequester;
    std::string m_operatingSystem;
    std::string m_version;
    std::string m_build;
    std::string m_servicePack;
    std::string m_windowsPath;
    std::string m_windowsSystemPath;
    std::string m_computerName;
    std::string m_userName;
};

} // namespace tabulon
