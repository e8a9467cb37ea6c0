// CTitleDatabase: the member lists of the religious factions and the daily choice of their heads.
#include <algorithm>
#include <utility>

#include "brennagardlib/core/parallelpassmark.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"

namespace {

// The faction number that sides with none, and the head mark of a holder who heads none.
constexpr int32_t NO_FACTION = 3;

}  // namespace

void CTitleDatabase::AddFactionMember(CLandedTitle* clan, int32_t faction, bool atFront) {
    CheckNotInParallelPass("a faction's members");
    if (!clan || faction < 0 || faction >= FACTION_COUNT) return;
    std::vector<CLandedTitle*>& members = m_factionMembers[faction];
    members.insert(atFront ? members.begin() : members.end(), clan);
}

void CTitleDatabase::RemoveFactionMember(CLandedTitle* clan) {
    CheckNotInParallelPass("a faction's members");
    if (!clan) return;
    for (std::vector<CLandedTitle*>& members : m_factionMembers) {
        const auto it = std::find(members.begin(), members.end(), clan);
        if (it != members.end()) members.erase(it);
    }
    // A clan without a table of its own reads the shared empty one, which sides with none already.
    CTitleRelations* table = clan->GetRelationTable();
    if (table != GetEmptyTitleRelations()) table->SetFaction(NO_FACTION);
}

CCharacter* CTitleDatabase::GetFactionHead(int32_t faction) const {
    const std::vector<CLandedTitle*>& members = GetFactionMembers(faction);
    return members.empty() ? GetNullCharacter() : members.front()->GetHolder();
}

CFixedPoint CTitleDatabase::GetFactionHeadRelation(int32_t faction) const {
    const CCharacter* head = GetFactionHead(faction);
    return head->IsValid() ? head->GetReligionRelation(faction) : CFixedPoint();
}

void CTitleDatabase::UpdateFactionHeads() {
    CheckNotInParallelPass("the factions' heads");
    for (int32_t faction = 0; faction < FACTION_COUNT; ++faction) {
        std::vector<CLandedTitle*>& members = m_factionMembers[faction];
        if (members.empty()) continue;
        // The head keeps the lead against an equal; among the others an equal relation goes to the lower
        // title index, not to the earlier place in the list: a loaded game lists the members in index
        // order, the unbroken one in the order they joined.
        size_t best = 0;
        CFixedPoint max;
        for (size_t j = 0; j < members.size(); ++j) {
            const CFixedPoint relation = members[j]->GetHolder()->GetReligionRelation(faction);
            const bool lowerEqual =
                relation == max && best > 0 && members[j]->GetIndex() < members[best]->GetIndex();
            if (relation > max || lowerEqual) {
                max = relation;
                best = j;
            }
        }
        // Through SetFaction, which marks a holder whose faction changed for recalculation: the leader of a
        // faction has a modifier of his own, which must not stay with him once he hands the lead on.
        members.front()->GetHolder()->SetFaction(NO_FACTION);
        if (best > 0) std::swap(members[0], members[best]);
        members.front()->GetHolder()->SetFaction(faction);
    }
}
