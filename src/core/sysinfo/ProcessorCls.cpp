/*
 * Sets the processor name from /proc/cpuinfo, falling back to uname's machine type, and sets the
 * number of online processors, which is taken as 1 when sysconf fails.
 */
#include "core/sysinfo/ProcessorCls.h"

#include "core/sysinfo/LinuxSources.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace tabulon {

ProcessorCls::ProcessorCls() {
    m_processor = sysinfo::processorModel(sysinfo::readTextFile("/proc/cpuinfo"));
    if (m_processor.empty()) {
        utsname uts{};
        if (uname(&uts) == 0) m_processor = uts.machine;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    m_processors = online > 0 ? static_cast<int>(online) : 1;
}

} // namespace tabulon
