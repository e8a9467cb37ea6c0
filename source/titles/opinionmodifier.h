// COpinionModifier: a named, data-defined amount of opinion with a duration; the null opinion modifier.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

struct SRecordTable;

// One modifier of "opinion_modifiers.txt": its key, its display name, its index in the database,
// `opinion` (whole points) and `months` (its duration; -1 when the file gives none). Characters hold
// timed entries that point at it.
class COpinionModifier : public CPersistent {
public:
    // A modifier with the key and the index; opinion 0, months -1. The display name is the localised
    // text of the key, resolved now in the current language (empty for an empty key).
    COpinionModifier(const std::string& key, int32_t index);
    ~COpinionModifier() override;

    // The keys of the modifier's block.
    static SRecordTable Table();
    // `opinion` and `months` (integers); other keys are reported with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // True for every modifier but the null one.
    virtual bool IsValid() const { return true; }

    // The line of an opinion breakdown: "name: " + the colour of the modifier's own sign ("§G+" above 0,
    // "§R" below, "§Y" at 0) + opinion x multiplier + "§W".
    void GetBreakdownLine(std::string& out, int32_t multiplier) const;

    const std::string& GetKey() const { return m_key; }
    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetOpinion() const { return m_opinion; }
    int32_t GetMonths() const { return m_months; }

private:
    std::string m_key;
    std::string m_name;
    int32_t m_index;
    int32_t m_opinion = 0;
    int32_t m_months = -1;
};

// The null opinion modifier: empty key and name, index 0, answers IsValid false.
class CNullOpinionModifier : public COpinionModifier {
public:
    CNullOpinionModifier() : COpinionModifier(std::string(), 0) {}
    bool IsValid() const override { return false; }
};

// The shared null opinion modifier, created on first use.
COpinionModifier* GetNullOpinionModifier();
