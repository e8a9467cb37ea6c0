// CAIStateBlock: the AI's state in a save and its return into the holders of a loaded game.
#include "source/interactions/aistate.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplan.h"
#include "source/interactions/aiplanarmy.h"
#include "source/interactions/aiplancourt.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/aiplanninja.h"
#include "source/interactions/aiplanplot.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/interactions/characterai.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

namespace {

// Armies are saved by id number, in the order of the list, because pointers mean nothing in a
// loaded game. A null list gives no ids.
std::vector<int> UnitIds(CList<CUnit*>* units) {
    std::vector<int> ids;
    if (units) {
        for (CUnit* army : *units) ids.push_back(static_cast<int>(army->GetId().GetId()));
    }
    return ids;
}

// One plan: its id, timer, province (defence plans), budgets (raw thousandths) and armies.
class CPlanBlock : public CPersistent {
public:
    // The block holds no state of its own: it writes from and reads into the caller's record,
    // which must outlive it.
    explicit CPlanBlock(CAIStateBlock::SPlan& plan) : m_plan(plan) {}
    void WriteFields(CWriter& writer) const override {
        writer.WriteInt(TOKEN_ID, m_plan.m_id);
        writer.WriteInt(TOKEN_VALUE, m_plan.m_timer);
        // Province, budgets and extra fields are left out when zero or empty; the id, the timer
        // and the army list are written each time.
        if (m_plan.m_province) writer.WriteInt(TOKEN_PROVINCE, m_plan.m_province);
        if (m_plan.m_requested) writer.WriteInt(TOKEN_WEALTH, m_plan.m_requested);
        if (m_plan.m_granted) writer.WriteInt(TOKEN_COUNT, m_plan.m_granted);
        writer.WriteIntList(TOKEN_UNIT, m_plan.m_units);
        if (!m_plan.m_fields.empty()) writer.WriteIntList(TOKEN_DATA, m_plan.m_fields);
    }
    // Keys are taken in whatever order they come, and a key that is absent leaves its field as the
    // record had it.
    void ReadField(CParser& parser, int keyId) override {
        switch (keyId) {
            case TOKEN_ID:
                parser.ReadInt(m_plan.m_id);
                break;
            case TOKEN_VALUE:
                parser.ReadInt(m_plan.m_timer);
                break;
            case TOKEN_PROVINCE:
                // The line is noted before the value is read, because the province is only checked
                // in Apply, when the parser is no longer at hand to tell where it stood.
                m_plan.m_provinceLine = parser.GetLineNumber();
                parser.ReadInt(m_plan.m_province);
                break;
            case TOKEN_WEALTH:
                parser.ReadInt(m_plan.m_requested);
                break;
            case TOKEN_COUNT:
                parser.ReadInt(m_plan.m_granted);
                break;
            case TOKEN_UNIT:
                m_plan.m_unitsLine = parser.GetLineNumber();
                parser.ReadIntList(m_plan.m_units);
                break;
            case TOKEN_DATA:
                parser.ReadIntList(m_plan.m_fields);
                break;
            default:
                CPersistent::ReadField(parser, keyId);
                break;
        }
    }

private:
    CAIStateBlock::SPlan& m_plan;
};

// One holder: the reported count of unfunded plans, the standing plans in order, the defence plans and
// the King's armies in order.
class CHolderBlock : public CPersistent {
public:
    explicit CHolderBlock(CAIStateBlock::SHolder& holder) : m_holder(holder) {}
    void WriteFields(CWriter& writer) const override {
        writer.WriteInt(TOKEN_VALUE, m_holder.m_reported);
        if (m_holder.m_marriageSearch != 0) writer.WriteInt(TOKEN_DAY, m_holder.m_marriageSearch);
        // Plans carry no type in the save: repeated entries under one key are told apart by their
        // order alone. Apply matches standing plans to saved ones by position, so this order must
        // be kept.
        for (CAIStateBlock::SPlan& plan : m_holder.m_plans) writer.WriteObject(TOKEN_TYPE, CPlanBlock(plan));
        for (CAIStateBlock::SPlan& plan : m_holder.m_defence)
            writer.WriteObject(TOKEN_DEFENCE, CPlanBlock(plan));
        writer.WriteIntList(TOKEN_UNIT, m_holder.m_units);
    }
    void ReadField(CParser& parser, int keyId) override {
        switch (keyId) {
            case TOKEN_VALUE:
                parser.ReadInt(m_holder.m_reported);
                break;
            case TOKEN_DAY:
                parser.ReadInt(m_holder.m_marriageSearch);
                break;
            case TOKEN_TYPE:
            // Each entry appends one record to the list its key names. The block refers to the
            // list's last element, which stays valid because nothing is added to that list until
            // the object has been read.
            case TOKEN_DEFENCE: {
                std::vector<CAIStateBlock::SPlan>& list =
                    keyId == TOKEN_TYPE ? m_holder.m_plans : m_holder.m_defence;
                list.emplace_back();
                CPlanBlock block(list.back());
                parser.ReadObject(block);
                break;
            }
            case TOKEN_UNIT:
                m_holder.m_unitsLine = parser.GetLineNumber();
                parser.ReadIntList(m_holder.m_units);
                break;
            default:
                CPersistent::ReadField(parser, keyId);
                break;
        }
    }

private:
    CAIStateBlock::SHolder& m_holder;
};

// The generator's seed and draw count.
class CGeneratorBlock : public CPersistent {
public:
    // Takes references that can be written to, so that the same block serves for saving and
    // loading; writers that hold only constant values pass local copies.
    CGeneratorBlock(int32_t& seed, int32_t& count) : m_seed(seed), m_count(count) {}
    void WriteFields(CWriter& writer) const override {
        writer.WriteInt(TOKEN_SEED, m_seed);
        writer.WriteInt(TOKEN_COUNT, m_count);
    }
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_SEED) {
            parser.ReadInt(m_seed);
        } else if (keyId == TOKEN_COUNT) {
            parser.ReadInt(m_count);
        } else {
            CPersistent::ReadField(parser, keyId);
        }
    }

private:
    int32_t& m_seed;
    int32_t& m_count;
};

// A null plan gives a default record and not a gap, so the plans after it keep their positions in
// the save. The province comes from the caller, since only defence plans have one; standing plans
// pass 0, which is then not written.
CAIStateBlock::SPlan StateOf(CAIPlan* plan, int32_t province) {
    CAIStateBlock::SPlan state;
    if (!plan) return state;
    state.m_id = static_cast<int32_t>(plan->GetId().GetId());
    state.m_timer = plan->GetTimer();
    state.m_province = province;
    state.m_requested = plan->GetRequestedBudget().GetRaw();
    state.m_granted = plan->GetGrantedBudget().GetRaw();
    state.m_units = UnitIds(plan->GetUnitList());
    state.m_fields = plan->GetSavedFields();
    return state;
}

// Overwrites the id, timer and budgets of a plan that already exists. The extra fields are handed
// over only when some were saved; otherwise the plan keeps what it has. For a defence plan, Apply
// sees to the province and the armies itself.
void RestorePlan(CAIPlan* plan, const CAIStateBlock::SPlan& state) {
    plan->SetId(CId(ID_TYPE_AGENT, static_cast<uint32_t>(state.m_id)));
    plan->SetTimer(state.m_timer);
    plan->SetRequestedBudget(CFixedPoint::FromRaw(state.m_requested));
    plan->SetGrantedBudget(CFixedPoint::FromRaw(state.m_granted));
    if (!state.m_fields.empty()) plan->RestoreSavedFields(state.m_fields);
}

// The owner's army of the id number, or null (logged with the file and line of the list naming it).
CUnit* FindOwnArmy(CCharacter* owner, int id, const std::string& fileName, int32_t line) {
    // Only the owner's own armies are searched, so a saved id that now belongs to someone else's
    // army is not taken from him.
    for (CUnit* army : owner->GetDemesne().GetUnits()) {
        if (static_cast<int>(army->GetId().GetId()) == id) return army;
    }
    Log("aistate", __LINE__, LOGCAT_ERROR)
        << "Saved AI of character " << owner->GetId().GetId() << " names army " << id
        << " it does not own, skipped, in file " << fileName << " : " << line << std::endl;
    return nullptr;
}

}  // namespace

// A binary search, so the table must be sorted by ascending id. It returns the first slot whose id
// is not below the one asked, which need not be a match: among 3, 7 and 9, asking for 5 gives the
// slot of 7 and asking for 10 gives the end. Callers must test for the end and compare the id.
AIHolderTable::const_iterator FindAIHolderSlot(const AIHolderTable& holders, int32_t id) {
    return std::lower_bound(
        holders.begin(), holders.end(), id,
        [](const std::pair<int32_t, CCharacterAI*>& slot, int32_t key) { return slot.first < key; });
}

// With a table the block writes the live state of its holders; with null it writes back whatever
// ReadField has stored.
CAIStateBlock::CAIStateBlock(const AIHolderTable* holders) : m_holders(holders) {}

CAIStateBlock::~CAIStateBlock() = default;

void CAIStateBlock::WriteFields(CWriter& writer) const {
    if (!m_holders) {
        // A block read but not yet handed to holders (a loaded game saved before its AI starts) writes
        // back what it read, so that the save keeps the AI's state.
        int32_t seed = m_seed;
        int32_t count = m_count;
        writer.WriteObject(TOKEN_RANDOM, CGeneratorBlock(seed, count));
        writer.WriteInt(TOKEN_ID, m_counter);
        for (const auto& entry : m_read) {
            // A copy, because CHolderBlock needs a record it could write to and this method is
            // const.
            SHolder state = entry.second;
            writer.WriteObject(std::to_string(entry.first), CHolderBlock(state));
        }
        return;
    }
    int32_t seed = 0;
    int32_t count = 0;
    // With no generator, a seed and count of 0 are written, so the entry is present either way.
    // Apply hands the same pair to Restore.
    if (const CAIGenerator* generator = GetAIGenerator()) {
        seed = generator->GetSeed();
        count = generator->GetCount();
    }
    writer.WriteObject(TOKEN_RANDOM, CGeneratorBlock(seed, count));
    writer.WriteInt(TOKEN_ID, GetAgentIdCounter());
    for (const auto& entry : *m_holders) {
        const CCharacterAI* holder = entry.second;
        CAIKing* king = holder ? holder->GetKing() : nullptr;
        // A slot with no holder, a holder without a king and a disabled holder are passed over, so
        // no entry is written for that character.
        if (!king || holder->IsDisabled()) continue;
        SHolder state;
        state.m_reported = king->GetReportedUnfunded();
        state.m_marriageSearch = holder->GetLastMarriageSearch();
        for (CAIPlan* plan : king->GetStandingPlans()) state.m_plans.push_back(StateOf(plan, 0));
        for (CAIPlanDefend* plan : king->GetDefencePlans())
            state.m_defence.push_back(StateOf(plan, plan->GetProvinceId()));
        state.m_units = UnitIds(king->GetUnitList());
        writer.WriteObject(std::to_string(entry.first), CHolderBlock(state));
    }
}

// A block holds two fixed keys, the generator and the id counter; any other key must be a
// character's id number with a block as its value. Nothing is applied here: the records wait in
// m_read until Apply is called.
void CAIStateBlock::ReadField(CParser& parser, int keyId) {
    // Kept for the messages of Apply, which runs without a parser.
    if (m_fileName.empty()) m_fileName = parser.GetFileName();
    if (keyId == TOKEN_RANDOM) {
        CGeneratorBlock block(m_seed, m_count);
        parser.ReadObject(block);
        // Lets Apply tell a save that has a generator entry from one that has none, in which case
        // the running generator is left alone.
        m_generatorRead = true;
        return;
    }
    if (keyId == TOKEN_ID) {
        parser.ReadInt(m_counter);
        return;
    }
    const std::string key = parser.GetKeyToken().GetText();
    char* end = nullptr;
    const long id = std::strtol(key.c_str(), &end, 10);
    // The whole key must be a positive number: "12" passes, while "12x" stops at the x and "0" and
    // "-4" fail on the range.
    if (key.empty() || *end != '\0' || id <= 0 || !parser.IsValueBlock()) {
        Log("aistate", __LINE__, LOGCAT_ERROR)
            << "Unknown AI entry " << key << " in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << ", skipped" << std::endl;
        // The value has to be stepped over, or its contents would be read as further keys of this
        // block.
        parser.SkipValue();
        return;
    }
    // The record is made on first use. If an id occurs twice, the second block is read into the
    // same record and its plans are added after those of the first.
    CHolderBlock block(m_read[static_cast<int32_t>(id)]);
    parser.ReadObject(block);
}

// Puts the saved state into holders that already exist, and makes none for a character who lacks
// one. The generator comes first, then each character in turn, and the id counter last. An entry
// that does not fit is logged and skipped, and the rest goes on.
void CAIStateBlock::Apply(const AIHolderTable& holders, const std::vector<int32_t>& players) const {
    if (m_generatorRead) {
        if (CAIGenerator* generator = GetAIGenerator()) generator->Restore(m_seed, m_count);
    }
    for (const auto& entry : m_read) {
        const auto found = FindAIHolderSlot(holders, entry.first);
        // The search may stop at a neighbouring id, so the slot counts only when its id is the one
        // asked for and it has a holder.
        const bool held = found != holders.end() && found->first == entry.first && found->second;
        CAIKing* king = held ? found->second->GetKing() : nullptr;
        // Tested before the general case below, so that a character now held by a player is logged
        // as normal and not as an error.
        if (!king && std::find(players.begin(), players.end(), entry.first) != players.end()) {
            // A save the AI played, loaded by a player as one of its characters: his AI stays unmade.
            Log("aistate", __LINE__, LOGCAT_AI)
                << "Saved AI of character " << entry.first << " left: a player holds him now" << std::endl;
            continue;
        }
        if (!king) {
            Log("aistate", __LINE__, LOGCAT_ERROR)
                << "Saved AI of character " << entry.first << " who has no AI, in file " << m_fileName
                << ", skipped" << std::endl;
            continue;
        }
        CCharacter* owner = king->GetCharacter();
        const SHolder& state = entry.second;
        king->SetReportedUnfunded(state.m_reported);
        found->second->SetLastMarriageSearch(state.m_marriageSearch);
        const std::vector<CAIPlan*> plans = king->GetStandingPlans();
        // Matched by position up to the shorter list: with five plans and three saved records, the
        // last two plans keep their present state. A null plan uses up its position.
        for (size_t i = 0; i < plans.size() && i < state.m_plans.size(); ++i) {
            if (plans[i]) RestorePlan(plans[i], state.m_plans[i]);
        }
        // The armies go back to the agents that held them, in the saved order.
        king->DropDefencePlans();
        // Every army is freed before any is handed out, so that none stays on the list of its
        // former agent while a new one takes it. The army's agent is cleared before the former
        // agent is told, so that agent already finds the army without a controller.
        for (CUnit* army : owner->GetDemesne().GetUnits()) {
            if (CAgent* controller = army->GetAgent()) {
                army->SetAgent(nullptr);
                controller->OnUnitLost(army);
            }
        }
        for (const SPlan& saved : state.m_defence) {
            // Mended: a defence plan of a province the world lacks was taken as it stood.
            if (!FindWorldProvince(saved.m_province)) {
                Log("aistate", __LINE__, LOGCAT_ERROR)
                    << "Saved AI of character " << entry.first << " defends province " << saved.m_province
                    << ", which is none, dropped, in file " << m_fileName << " : " << saved.m_provinceLine
                    << std::endl;
                continue;
            }
            // The order matters: the plan gets its parent and is started first, and RestorePlan
            // follows so that the saved timer and budgets replace whatever Start set. The king
            // then adopts the plan, and only after that does it take its armies. Nothing here
            // deletes it.
            CAIPlanDefend* plan = new CAIPlanDefend(king, saved.m_province);
            plan->SetParent(king);
            plan->Start();
            RestorePlan(plan, saved);
            king->AdoptDefencePlan(plan);
            // An army that is no longer the owner's is logged and left out, and the others still
            // join in their saved order.
            for (int id : saved.m_units) {
                if (CUnit* army = FindOwnArmy(owner, id, m_fileName, saved.m_unitsLine)) plan->TakeUnit(army);
            }
        }
        // The king's own armies come after those of the defence plans, from the list saved for the
        // holder itself.
        for (int id : state.m_units) {
            if (CUnit* army = FindOwnArmy(owner, id, m_fileName, state.m_unitsLine)) king->TakeUnit(army);
        }
    }
    // Set after the loop, so that the saved value stands whatever making the defence plans did to
    // the counter.
    SetAgentIdCounter(m_counter);
}
