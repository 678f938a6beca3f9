/*
 * Gathers the operating system, kernel, folder, host and user facts once in the constructor,
 * leaving each one empty when its source fails. Exit commands are passed on to the requester given
 * at construction.
 */
#include "core/sysinfo/SystemCls.h"

#include "core/base/AsciiText.h"
#include "core/sysinfo/LinuxSources.h"

#include <climits>

#include <sys/utsname.h>
#include <unistd.h>

namespace tabulon {

SystemCls::SystemCls(ExitRequester exitRequester) : m_exitRequester(std::move(exitRequester)) {
    const auto osRelease = sysinfo::readOsRelease();
    // PRETTY_NAME is preferred over NAME, and an empty value is passed over.
    for (const char* key : {"PRETTY_NAME", "NAME"}) {
        const auto it = osRelease.find(key);
        if (it != osRelease.end() && !it->second.empty()) {
            m_operatingSystem = it->second;
            break;
        }
    }
    utsname uts{};
    if (uname(&uts) == 0) {
        if (m_operatingSystem.empty()) m_operatingSystem = uts.sysname;
        const sysinfo::KernelRelease release = sysinfo::splitKernelRelease(uts.release);
        m_version = release.version;
        m_build = release.build;
        m_servicePack = std::string(trimAsciiSpace(uts.version));
    }

    m_windowsPath = sysinfo::homeFolder();
    m_windowsSystemPath = sysinfo::programFolder();

    // gethostname never writes the last byte of the zeroed array, so the name stays terminated
    // even when it is truncated.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) m_computerName = host;
    m_userName = sysinfo::userName();
}

bool SystemCls::request(ExitAction action) {
    // With no requester, every exit command returns false.
    return m_exitRequester && m_exitRequester(action);
}

bool SystemCls::Logoff() {
    return request(ExitAction::Logoff);
}

bool SystemCls::Shutdown() {
    return request(ExitAction::Shutdown);
}

bool SystemCls::Reboot() {
    return request(ExitAction::Reboot);
}

} // namespace tabulon
