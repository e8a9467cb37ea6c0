// The war history: its container, its dated blocks, the war aggregate's date rule, the command reader
// and one command class per keyword (name, parties joining and leaving, battles).
#include "source/history/warhistory.h"

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/military/battleresult.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "warhistory";

// A copy of the node's entries: running them may not change the list walked.
std::vector<CHistory*> ListEntries(const CHistory& node) {
    std::vector<CHistory*> entries;
    for (CHistory* entry : node.GetChildren()) entries.push_back(entry);
    return entries;
}

// The base of the war commands: a leaf of the war kind acting on its war.
class CWarCommand : public CHistory {
public:
    explicit CWarCommand(CWar* owner) : m_owner(owner) {}
    bool IsWarHistory() const override { return true; }

protected:
    CWar* m_owner;
};

// name: renames the war.
class CWarNameCommand : public CWarCommand {
public:
    using CWarCommand::CWarCommand;
    int GetKeyword() const override { return TOKEN_NAME; }
    void Read(CParser& parser) override { m_name = parser.GetValueToken().GetText(); }
    int Write(CWriter& writer) const override {
        writer.WriteString(TOKEN_NAME, m_name);
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_previous = m_owner->GetName();
            m_owner->SetName(m_name);
        } else {
            m_owner->SetName(m_previous);
        }
    }

private:
    std::string m_name;
    std::string m_previous;
};

// add_attacker, rem_attacker, add_defender, rem_defender: the party's clan (the top of his liege
// chain) joins or leaves a side. Joining needs an emperor-tier clan, in both directions; leaving has
// no such test. The war records no history of its own for these changes.
class CWarPartyCommand : public CWarCommand {
public:
    CWarPartyCommand(CWar* owner, int keyword) : CWarCommand(owner), m_keyword(keyword) {}
    int GetKeyword() const override { return m_keyword; }
    void Read(CParser& parser) override {
        const int32_t id = StringToInt(parser.GetValueToken().GetText());
        CCharacter* party = GetCharacterById(static_cast<uint32_t>(id));
        m_party.SetObject(party->IsValid() ? party : nullptr);
        m_party.SetId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id)));
        if (!party->IsValid()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Unknown ID " << id << " " << CTokenRegistry::GetTokenText(m_keyword) << " in "
                << (m_owner ? m_owner->GetName() : std::string()) << " (" << parser.GetFileName() << " : "
                << parser.GetLineNumber() << ")" << std::endl;
        }
    }
    int Write(CWriter& writer) const override {
        writer.WriteUnsigned(m_keyword, m_party.GetId().GetId());
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        // The party is looked up again: a character who is gone leaves the command without effect.
        CCharacter* party = GetCharacterById(m_party.GetId().GetId());
        if (!party->IsValid()) return;
        CLandedTitle* clan = party->FindClan();
        if (!clan->IsValid()) return;
        const bool joins = m_keyword == TOKEN_ADD_ATTACKER || m_keyword == TOKEN_ADD_DEFENDER;
        if (joins && clan->GetTier() != CLandedTitle::TIER_EMPEROR) return;
        const bool attacker = m_keyword == TOKEN_ADD_ATTACKER || m_keyword == TOKEN_REM_ATTACKER;
        const bool add = joins == forward;
        // The first join dates the war: its start and action dates are those of the join, so that the
        // game's war made from it at the start begins then, not on the default date.
        if (joins && forward && m_owner->GetStartDate() == CDate()) {
            m_datedWar = true;
            m_owner->SetStartDate(GetDate());
            m_owner->SetActionDate(GetDate());
        } else if (joins && !forward && m_datedWar) {
            m_datedWar = false;
            m_owner->SetStartDate(CDate());
            m_owner->SetActionDate(CDate());
        }
        if (attacker) {
            if (add) {
                m_owner->AddAttacker(clan, false);
            } else {
                m_owner->RemoveAttacker(clan);
            }
        } else if (add) {
            m_owner->AddDefender(clan, false);
        } else {
            m_owner->RemoveDefender(clan);
        }
    }

private:
    int m_keyword;
    CNamedObjectRef m_party;
    // Set while this join has given the war its dates.
    bool m_datedWar = false;
};

// battle: a battle of the war. Going forward leaves the war's battle results as they are (the result
// is a record of the history); going backward takes it out of them.
class CBattleCommand : public CWarCommand {
public:
    using CWarCommand::CWarCommand;
    int GetKeyword() const override { return TOKEN_BATTLE; }
    void Read(CParser& parser) override {
        m_result.Read(parser);
        if (!m_result.HasLocation()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Battleresult missing location for " << m_result.GetName()
                                                << " (" << parser.GetFileName() << ")" << std::endl;
        }
    }
    int Write(CWriter& writer) const override {
        writer.WriteObject(TOKEN_BATTLE, m_result);
        return writer.GetDepth();
    }
    void Execute(bool forward) override {
        if (!m_owner) return;
        if (forward) {
            m_owner->AddBattleResult(&m_result, false);
        } else {
            m_owner->RemoveBattleResult(&m_result);
        }
    }

private:
    CBattleResult m_result;
};

// A party joining or leaving: the command keeps its key.
void AddPartyCommand(SHistoryCommands<CWar>& target, CParser& parser) {
    target.Add(parser, std::make_unique<CWarPartyCommand>(target.m_owner, parser.GetKeyId()));
}

}  // namespace

CWarHistory::CWarHistory(CWar* owner, CWarHistory* aggregate) : m_owner(owner), m_aggregate(aggregate) {}

CWarHistory::~CWarHistory() = default;

int CWarHistory::GetKeyword() const { return TOKEN_ACTIVE_WAR; }

void CWarHistory::WriteFields(CWriter& writer) const { WriteEntries(writer); }

void CWarHistory::ReadField(CParser& parser, int keyId) {
    if (IsDateKeyText(parser.GetKeyToken().GetText())) {
        CHistory* block = new CWarHistoryBlock(m_owner);
        if (ReadDatedBlock(parser, block) && m_aggregate) m_aggregate->AddEntry(block);
        return;
    }
    ReadCommand(parser, keyId, *this, m_owner);
    // Only an undated command read before every dated block is the last entry here; later ones sit
    // at 1.1.1 in front of a block the aggregate lists already.
    if (m_aggregate && HasChildren()) m_aggregate->AddEntry(ListEntries(*this).back());
}

void CWarHistory::ExecuteAt(const CDate& from, const CDate& to, int pass) {
    const bool forward = from < to;
    if (forward) {
        for (CHistory* entry : ListEntries(*this)) {
            if (from < entry->GetDate() && !(to < entry->GetDate())) entry->Run(true, pass);
        }
    } else {
        const std::vector<CHistory*> entries = ListEntries(*this);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (to < (*it)->GetDate() && !(from < (*it)->GetDate())) (*it)->Run(false, pass);
        }
    }
    OnExecuted(forward);
}

void CWarHistory::ReadCommand(CParser& parser, int keyId, CHistory& receiver, CWar* owner) {
    typedef SHistoryCommands<CWar> T;
    // Keys outside the war commands are passed over without a message.
    static const CKeyTable<T> KEYS(
        {{TOKEN_NAME, KEY_VALUE,
          [](T& t, CParser& p) { t.Add(p, std::make_unique<CWarNameCommand>(t.m_owner)); }},
         {TOKEN_ADD_ATTACKER, KEY_VALUE, &AddPartyCommand},
         {TOKEN_REM_ATTACKER, KEY_VALUE, &AddPartyCommand},
         {TOKEN_ADD_DEFENDER, KEY_VALUE, &AddPartyCommand},
         {TOKEN_REM_DEFENDER, KEY_VALUE, &AddPartyCommand},
         {TOKEN_BATTLE, KEY_BLOCK,
          [](T& t, CParser& p) { t.Add(p, std::make_unique<CBattleCommand>(t.m_owner)); }}},
        KEY_IGNORED);
    T target{receiver, owner};
    KEYS.Dispatch(target, parser, keyId);
}

int CWarHistoryBlock::GetKeyword() const { return TOKEN_ACTIVE_WAR; }

void CWarHistoryBlock::WriteFields(CWriter& writer) const { WriteEntries(writer); }

void CWarHistoryBlock::ReadField(CParser& parser, int keyId) {
    CWarHistory::ReadCommand(parser, keyId, *this, m_owner);
}
