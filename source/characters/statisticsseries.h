// CStatisticsSeries: one named line of yearly values (a dynasty's realm size), and the recording and order
// of a list of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/script/persistent.h"

class CStatisticsSeries : public CPersistent {
public:
    // A series with the name, no values and the white colour.
    explicit CStatisticsSeries(const std::string& name = std::string());

    // name, dynasty (when the series has an owner), data (when there is a value), color.
    void WriteFields(CWriter& writer) const override;
    // name, dynasty, color; data appends its values. Other keys are reported and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // Pads the values with zeros up to the entry index, then appends the value; values already past the
    // index stay and the value follows them.
    void SetValue(int32_t value, int32_t entryIndex);

    const std::string& GetName() const { return m_name; }
    const std::vector<int32_t>& GetData() const { return m_data; }
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }
    // The id of the dynasty the series belongs to; 0 for a series of no one in particular.
    int32_t GetOwner() const { return m_owner; }
    void SetOwner(int32_t owner) { m_owner = owner; }
    // The line of the save the series was read from (0 for one recorded in the game); not saved.
    int32_t GetReadLine() const { return m_readLine; }
    void SetReadLine(int32_t line) { m_readLine = line; }

private:
    std::string m_name;
    std::vector<int32_t> m_data;
    CColor m_color;
    int32_t m_owner = 0;
    int32_t m_readLine = 0;
};

typedef std::vector<std::unique_ptr<CStatisticsSeries>> StatisticsList;

// Drops the read series that cannot be a game's own, each logged with the file and its line: one without
// a name, one with more values than the game has samples (or any when the count is negative), and a
// second series of the same name and owner. Answers how many were dropped.
int32_t DropBadStatistics(StatisticsList& series, int32_t samples, const std::string& fileName);

// Records the value at the entry index in the first series of the name that belongs to the owner (a
// series of the name without owner is taken over by it); a new series at the end when there is none. The
// series takes the colour. Owners keep dynasties of one name apart; owner 0 finds by name alone.
CStatisticsSeries& RecordStatistic(StatisticsList& series, const std::string& name, int32_t value,
                                   int32_t entryIndex, const CColor& color, int32_t owner = 0);
// Orders the series: more values first; among as many values the greater last value first; series of
// equal rank keep their order. Series without values come last.
void SortStatistics(StatisticsList& series);
