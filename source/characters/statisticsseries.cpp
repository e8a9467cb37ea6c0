// CStatisticsSeries: the yearly values of one named series, their recording and order.
#include "source/characters/statisticsseries.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <utility>

#include "brennagardlib/core/log.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

CStatisticsSeries::CStatisticsSeries(const std::string& name) : m_name(name) {}

void CStatisticsSeries::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_NAME, m_name);
    if (m_owner != 0) writer.WriteInt(TOKEN_DYNASTY, m_owner);
    if (!m_data.empty()) writer.WriteIntList(TOKEN_DATA, std::vector<int>(m_data.begin(), m_data.end()));
    writer.WriteObject(TOKEN_COLOR, m_color);
}

void CStatisticsSeries::ReadField(CParser& parser, int keyId) {
    typedef CStatisticsSeries S;
    static const CKeyTable<S> KEYS({
        {TOKEN_NAME, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_name); }},
        {TOKEN_DYNASTY, KEY_VALUE, [](S& s, CParser& p) { p.ReadInt(s.m_owner); }},
        {TOKEN_DATA, KEY_BLOCK,
         [](S& s, CParser& p) {
             std::vector<int> values;
             p.ReadIntList(values);
             s.m_data.insert(s.m_data.end(), values.begin(), values.end());
         }},
        {TOKEN_COLOR, KEY_BLOCK, [](S& s, CParser& p) { s.m_color.Read(p); }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}

void CStatisticsSeries::SetValue(int32_t value, int32_t entryIndex) {
    while (static_cast<int64_t>(m_data.size()) < entryIndex) m_data.push_back(0);
    m_data.push_back(value);
}

CStatisticsSeries& RecordStatistic(StatisticsList& series, const std::string& name, int32_t value,
                                   int32_t entryIndex, const CColor& color, int32_t owner) {
    CStatisticsSeries* found = nullptr;
    // The owner's own series first; else one of the name that nobody owns yet (a save of series by name).
    for (const auto& entry : series) {
        if (entry->GetName() == name && entry->GetOwner() == owner) {
            found = entry.get();
            break;
        }
    }
    for (size_t i = 0; !found && i < series.size(); ++i) {
        if (series[i]->GetName() == name && series[i]->GetOwner() == 0) found = series[i].get();
    }
    if (!found) {
        series.push_back(std::make_unique<CStatisticsSeries>(name));
        found = series.back().get();
    }
    found->SetOwner(owner);
    found->SetValue(value, entryIndex);
    found->SetColor(color);
    return *found;
}

void SortStatistics(StatisticsList& series) {
    std::stable_sort(series.begin(), series.end(), [](const auto& a, const auto& b) {
        const std::vector<int32_t>& left = a->GetData();
        const std::vector<int32_t>& right = b->GetData();
        if (left.size() != right.size()) return left.size() > right.size();
        // Two empty series have no last value to compare.
        return !left.empty() && left.back() > right.back();
    });
}

int32_t DropBadStatistics(StatisticsList& series, int32_t samples, const std::string& fileName) {
    std::set<std::pair<std::string, int32_t>> seen;
    int32_t dropped = 0;
    StatisticsList kept;
    for (std::unique_ptr<CStatisticsSeries>& entry : series) {
        const int64_t count = static_cast<int64_t>(entry->GetData().size());
        const char* fault = nullptr;
        if (entry->GetName().empty()) {
            fault = "has no name";
        } else if (count > std::max<int64_t>(samples, 0)) {
            fault = "holds more values than the game's samples";
        } else if (!seen.insert({entry->GetName(), entry->GetOwner()}).second) {
            fault = "repeats a series of the same name and dynasty";
        }
        if (!fault) {
            kept.push_back(std::move(entry));
            continue;
        }
        ++dropped;
        Log("statisticsseries", __LINE__, LOGCAT_ERROR)
            << "The statistics series \"" << entry->GetName() << "\" in file " << fileName << " : "
            << entry->GetReadLine() << " " << fault << " (" << count << " values, " << samples
            << " samples): it is dropped." << std::endl;
    }
    series = std::move(kept);
    return dropped;
}
