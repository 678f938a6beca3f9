// The processor's kind and the number of processors online, read once when
// the object is made.
#pragma once

#include <string>

namespace tabulon {

class ProcessorCls {
public:
    ProcessorCls();

    // The model /proc/cpuinfo names, else the machine type uname gives.
    const std::string& Processor() const { return m_processor; }
    int Processors() const { return m_processors; }

private:
    std::string m_processor;
    int m_processors = 0;
};

} // namespace tabulon
