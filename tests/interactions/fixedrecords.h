// Test support for the AI's sections: a reader of the AI records whose lists and values the test sets,
// each for its owner.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "source/interactions/airecordview.h"

// War targets and threats as lists in their order (highest first, as the test writes them), the other
// values by owner and other character; whatever is not set is empty or 0.
class CFixedRecords : public CAIRecordView::IReader {
public:
    using SPair = std::pair<const CCharacter*, const CCharacter*>;

    bool IsBuilt(const CCharacter*) const override { return true; }
    std::vector<CAIRecordView::STitleEntry> GetWarTargets(const CCharacter* owner) const override {
        const auto it = m_warTargets.find(owner);
        return it == m_warTargets.end() ? std::vector<CAIRecordView::STitleEntry>() : it->second;
    }
    std::vector<CAIRecordView::SCharacterEntry> GetThreats(const CCharacter* owner) const override {
        const auto it = m_threats.find(owner);
        return it == m_threats.end() ? std::vector<CAIRecordView::SCharacterEntry>() : it->second;
    }
    int32_t GetWarTargetValue(const CCharacter* owner, const CLandedTitle* title) const override {
        for (const CAIRecordView::STitleEntry& entry : GetWarTargets(owner)) {
            if (entry.m_title == title) return entry.m_value;
        }
        return 0;
    }
    int32_t GetThreatValue(const CCharacter* owner, const CCharacter* other) const override {
        for (const CAIRecordView::SCharacterEntry& entry : GetThreats(owner)) {
            if (entry.m_character == other) return entry.m_value;
        }
        return 0;
    }
    int32_t GetClanThreatValue(const CCharacter* owner, const CCharacter* other) const override {
        return Get(m_clanThreat, owner, other);
    }
    int32_t GetAllyValue(const CCharacter* owner, const CCharacter* other) const override {
        return Get(m_ally, owner, other);
    }
    int32_t GetFriendValue(const CCharacter* owner, const CCharacter* other) const override {
        return Get(m_friend, owner, other);
    }
    int32_t GetEnemyValue(const CCharacter* owner, const CCharacter* other) const override {
        return Get(m_enemy, owner, other);
    }

    std::map<const CCharacter*, std::vector<CAIRecordView::STitleEntry>> m_warTargets;
    std::map<const CCharacter*, std::vector<CAIRecordView::SCharacterEntry>> m_threats;
    std::map<SPair, int32_t> m_clanThreat;
    std::map<SPair, int32_t> m_ally;
    std::map<SPair, int32_t> m_friend;
    std::map<SPair, int32_t> m_enemy;

private:
    static int32_t Get(const std::map<SPair, int32_t>& values, const CCharacter* owner,
                       const CCharacter* other) {
        const auto it = values.find({owner, other});
        return it == values.end() ? 0 : it->second;
    }
};
