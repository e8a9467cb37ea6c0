// CBattleSideResult: one side's figures of a battle result and its block.
#include "source/military/battlesideresult.h"

#include <algorithm>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

// The registration happens when this static object is constructed, and it ties the record's name
// to its table and its maker.
const CRecordRegistration BATTLE_SIDE_RESULT_RECORD({"battle side result", &CBattleSideResult::Table,
                                                     &MakeRecord<CBattleSideResult>});

}  // namespace

// The leader pointer starts at the null character and not at nullptr. The table's handlers call
// through it without a test, so every path that sets it has to keep it non-null.
CBattleSideResult::CBattleSideResult() : m_leader(GetNullCharacter()) {}

CBattleSideResult::~CBattleSideResult() = default;

SRecordTable CBattleSideResult::Table() {
    typedef CBattleSideResult R;
    // The table names elements 0, 1 and 2 one by one, and GetTotalStrength adds the same three. A
    // fourth category stops the build here until both are extended.
    static_assert(REGIMENT_CATEGORY_COUNT == 3, "a strength key for every regiment category");
    struct SLeaderField {
        static void Read(CParser& p, CBattleSideResult& r) {
            int32_t number = 0;
            if (!p.ReadInt(number)) return;
            CCharacter* leader = GetCharacterById(static_cast<uint32_t>(number));
            // A number that names no valid character leaves the leader as he was, which is the
            // null character on a fresh record.
            if (leader->IsValid()) r.m_leader = leader;
        }
        static void Write(CWriter& w, int key, const CBattleSideResult& r) {
            w.WriteInt(key, static_cast<int32_t>(r.m_leader->GetId().GetId()));
        }
        static void Fill(CBattleSideResult& r, const CId& id) { r.m_leader = GetCharacterById(id); }
    };
    // The element numbers are the category indexes that GetStrength takes. Renumbering one would
    // load a saved figure under another category.
    static constexpr SRecordField FIELDS[] = {
        // The leader by his bare number; one that names no valid character is not taken.
        RecordCustom<SLeaderField>(
            TOKEN_LEADER, RECORD_FORM_VALUE,
            [](const CPersistent& r) { return static_cast<const R&>(r).m_leader->IsValid(); }),
        RecordField<&R::m_losses>(TOKEN_LOSSES),
        // The strengths at the start are kept too, so that a reloaded record still gives its loss ratio.
        RecordElement<&R::m_strength, 0>(TOKEN_INFANTRY, &WhenElementSet<&R::m_strength, 0>),
        RecordElement<&R::m_strength, 1>(TOKEN_CAVALRY, &WhenElementSet<&R::m_strength, 1>),
        RecordElement<&R::m_strength, 2>(TOKEN_ARTILLERY, &WhenElementSet<&R::m_strength, 2>),
    };
    return RecordTable(FIELDS);
}

void CBattleSideResult::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CBattleSideResult::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CBattleSideResult>()))
        LogUnknownBattleKey(parser);
}

// CBattleResult uses this for its unknown keys too. The value must still be unread when it is
// called: skipping it brings the parser to the next statement.
void LogUnknownBattleKey(CParser& parser) {
    Log("battleresult", __LINE__, LOGCAT_ERROR)
        << "Unknown statement " << parser.GetKeyText() << " in battleresult." << std::endl;
    parser.SkipValue();
}

int32_t CBattleSideResult::GetStrength(int32_t category) const {
    return category >= 0 && category < REGIMENT_CATEGORY_COUNT ? m_strength[category] : 0;
}

void CBattleSideResult::SetStrength(int32_t category, int32_t strength) {
    if (category >= 0 && category < REGIMENT_CATEGORY_COUNT) m_strength[category] = strength;
}

int32_t CBattleSideResult::GetTotalStrength() const { return m_strength[0] + m_strength[1] + m_strength[2]; }

void CBattleSideResult::SetLeader(CCharacter* leader) { m_leader = leader ? leader : GetNullCharacter(); }

CFixedPoint CBattleSideResult::GetLossRatio() const {
    const int64_t sum = GetTotalStrength();
    // A side with no recorded men gives a ratio of zero, which also keeps the division below from
    // dividing by zero.
    if (sum < 1) return CFixedPoint();
    // losses x 1000 x 1000 / (sum x 1000): the fraction with three decimals.
    return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(m_losses) * 1000 / sum));
}

// CBattleResult::SwapSides relies on this to exchange the sides whole. A member added to the class
// must be swapped here as well, or it stays behind with the wrong side.
void CBattleSideResult::Swap(CBattleSideResult& other) {
    std::swap(m_strength, other.m_strength);
    std::swap(m_losses, other.m_losses);
    std::swap(m_leader, other.m_leader);
    std::swap(m_firstUnit, other.m_firstUnit);
}
