// The working-set meter and the power-of-two rounding.
#include "brennagardlib/core/memorymeter.h"

#include "brennagardlib/platform/sysinfo.h"

void CMemoryMeter::Start() { m_startWorkingSet = platform::GetWorkingSetBytes(); }

float CMemoryMeter::GetKilobytes() {
    m_lastWorkingSet = platform::GetWorkingSetBytes();
    // If the working set shrank, the unsigned subtraction wraps and its low 32 bits read as a
    // negative number: 4096 bytes less gives -4096, reported as -4 kilobytes. This holds for
    // changes below 2 GB.
    m_lastDifference = static_cast<int32_t>(static_cast<uint32_t>(m_lastWorkingSet - m_startWorkingSet));
    return GetLastKilobytes();
}

float CMemoryMeter::GetLastKilobytes() const { return static_cast<float>(m_lastDifference) / 1024.0f; }

float CMemoryMeter::GetCurrentKilobytes() const {
    return static_cast<float>(platform::GetWorkingSetBytes()) / 1024.0f;
}

uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t power = 1;
    while (power < n) {
        // Shifting the top bit out would leave 0 and the loop would never end.
        if (power == 0x80000000u) return 0;
        power <<= 1;
    }
    return power;
}
