// CWar: a war between two sides of clan titles and its save block.
#include "source/military/war.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/military/battleresult.h"
#include "source/military/casusbelli.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"

namespace {

// True when the title is valid and its holder a valid, living character: only such parties are saved
// and read back.
bool HasLivingHolder(const CLandedTitle* title) {
    const CCharacter* holder = title->GetHolder();
    return title->IsValid() && holder->IsValid() && holder->IsLiving();
}

void WriteParties(CWriter& writer, int keyId, const CList<CLandedTitle*>& side) {
    for (const CLandedTitle* title : side) {
        if (HasLivingHolder(title)) writer.WriteString(keyId, title->GetTag());
    }
}

}  // namespace

CWar::CWar() : m_casusBelli(new CCasusBelli()) {}

CWar::~CWar() = default;

void CWar::AddAttacker(CLandedTitle* title, bool /*record*/) {
    if (title && !m_attackers.Contains(title)) m_attackers.AddTail(title);
}

void CWar::AddDefender(CLandedTitle* title, bool /*record*/) {
    if (title && !m_defenders.Contains(title)) m_defenders.AddTail(title);
}

void CWar::LinkRelations() {
    for (CLandedTitle* attacker : m_attackers) {
        for (CLandedTitle* defender : m_defenders) {
            attacker->GetOrCreateRelationWith(defender)->SetWar(this);
            defender->GetOrCreateRelationWith(attacker)->SetWar(this);
        }
    }
}

void CWar::RemoveAttacker(CLandedTitle* title) { m_attackers.Remove(title); }

void CWar::RemoveDefender(CLandedTitle* title) { m_defenders.Remove(title); }

void CWar::AddBattleResult(const CBattleResult* result, bool add) {
    if (!add || !result) return;
    if (std::find(m_battleResults.begin(), m_battleResults.end(), result) == m_battleResults.end())
        m_battleResults.push_back(result);
}

void CWar::RemoveBattleResult(const CBattleResult* result) {
    m_battleResults.erase(std::remove(m_battleResults.begin(), m_battleResults.end(), result),
                          m_battleResults.end());
}

void CWar::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_NAME, m_name);
    WriteParties(writer, TOKEN_ATTACKER, m_attackers);
    WriteParties(writer, TOKEN_DEFENDER, m_defenders);
    writer.WriteString(TOKEN_ACTION, m_action.ToString());
    writer.WriteString(TOKEN_STARTED, m_started.ToString());
    writer.WriteInt(TOKEN_ATTACKER_SCORE, m_attackerScore);
    writer.WriteInt(TOKEN_DEFENDER_SCORE, m_defenderScore);
    if (m_history) writer.WriteObject(TOKEN_HISTORY, *m_history);
}

void CWar::ReadParty(CParser& parser, bool attacker) {
    std::string value;
    CLandedTitle* title = ReadLandedTitleReference(parser, value);
    if (!title->IsValid()) {
        Log("war", __LINE__, LOGCAT_ERROR) << (attacker ? "Unknown attacker " : "Unknown defender ") << value
                                           << " in war - " << m_name << std::endl;
        return;
    }
    // A party whose holder is gone or dead is dropped silently.
    if (!HasLivingHolder(title)) return;
    if (attacker) {
        AddAttacker(title, false);
    } else {
        AddDefender(title, false);
    }
}

void CWar::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_name);
            break;
        case TOKEN_ATTACKER:
            ReadParty(parser, true);
            break;
        case TOKEN_DEFENDER:
            ReadParty(parser, false);
            break;
        case TOKEN_ACTION:
            parser.ReadDate(m_action);
            break;
        case TOKEN_STARTED:
            parser.ReadDate(m_started);
            break;
        case TOKEN_ATTACKER_SCORE:
            parser.ReadInt(m_attackerScore);
            break;
        case TOKEN_DEFENDER_SCORE:
            parser.ReadInt(m_defenderScore);
            break;
        case TOKEN_HISTORY:
            if (m_history && parser.ExpectBlockValue()) {
                parser.ReadObject(*m_history);
                break;
            }
            [[fallthrough]];
        default:
            Log("war", __LINE__, LOGCAT_ERROR) << "Unknown statement " << parser.GetKeyToken().GetText()
                                               << " in war -" << m_name << std::endl;
            parser.SkipValue();
    }
}

void CWar::RemoveDeadParties() {}

void CWar::GenerateName() {}

int32_t CWar::GetScoreFor(const CCharacter* /*character*/) const { return m_defenderScore; }

void CWar::KeepBattleResult(std::unique_ptr<CBattleResult> result) {
    if (!result) return;
    m_battleResults.push_back(result.get());
    m_ownedResults.push_back(std::move(result));
}
