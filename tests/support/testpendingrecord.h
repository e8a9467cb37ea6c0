// Test support for waiting events: a record of a number of days that notes its firing and runs what the
// test gives it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "source/map/pendingeventlist.h"

namespace pendingtest {

// Due when its days run out, like the events' own records; firing appends its name to the log and then
// runs `m_onFire`.
class CTestPendingRecord : public CPendingEventRecord {
public:
    CTestPendingRecord(int32_t days, std::string name, std::vector<std::string>* log)
        : m_days(days), m_name(std::move(name)), m_log(log) {}
    bool CountDown() override { return --m_days <= 0; }
    bool IsDueAtNextCountDown() const override { return m_days <= 1; }
    void Fire() override {
        if (m_log) m_log->push_back(m_name);
        if (m_onFire) m_onFire();
    }
    bool ResolveAfterLoad() override { return true; }
    int32_t GetDays() const { return m_days; }

    std::function<void()> m_onFire;

private:
    int32_t m_days;
    std::string m_name;
    std::vector<std::string>* m_log;
};

}  // namespace pendingtest
