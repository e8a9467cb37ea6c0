// The kinds of history of the running world, and the characters' history-log factory.
#include "source/history/worldhistorykinds.h"

#include <memory>

#include "source/characters/character.h"
#include "source/history/characterhistory.h"
#include "source/history/diplomatichistory.h"
#include "source/history/globalhistory.h"
#include "source/history/historydatabase.h"
#include "source/history/provincehistory.h"
#include "source/history/titlehistory.h"
#include "source/history/warhistory.h"
#include "source/military/war.h"

namespace {

// Shared by both ways a character gets its log: GetInstance installs it as the characters'
// factory, and GetCharacterLog calls it directly. Either way the log is tied to the world's
// characters in the history database.
std::unique_ptr<CPersistent> NewCharacterLog(CCharacter* owner) {
    return std::make_unique<CCharacterHistory>(owner, CHistoryDatabase::GetWorldCharacters());
}

}  // namespace

const CWorldHistoryKinds* CWorldHistoryKinds::GetInstance() {
    static const CWorldHistoryKinds instance;
    // Checked on every call, but set only while no factory is installed, so one that was set
    // earlier stays in force.
    if (!CCharacter::GetHistoryFactory()) CCharacter::SetHistoryFactory(&NewCharacterLog);
    return &instance;
}

CHistory* CWorldHistoryKinds::NewCharacterHistory(CCharacter* owner) const {
    return new CCharacterHistory(owner, CHistoryDatabase::GetWorldCharacters());
}

CHistory* CWorldHistoryKinds::NewProvinceHistory(CProvince* owner) const {
    return new CProvinceHistory(owner);
}

CHistory* CWorldHistoryKinds::NewTitleHistory(CLandedTitle* owner) const { return new CTitleHistory(owner); }

CHistory* CWorldHistoryKinds::NewGlobalHistoryFile() const { return new CGlobalHistoryFile(); }

CHistory* CWorldHistoryKinds::NewDiplomaticHistory() const { return new CDiplomaticHistory(); }

// The null owner is what makes this history the aggregate instead of the history of one war.
CHistory* CWorldHistoryKinds::NewWarAggregate() const { return new CWarHistory(nullptr); }

// A history that is not a diplomatic one is passed over, and the parser is then left where it
// stands.
void CWorldHistoryKinds::ReadHostageFile(CHistory* diplomacy, CParser& parser) const {
    if (CDiplomaticHistory* history = diplomacy->AsDiplomaticHistory()) history->ReadHostageFile(parser);
}

// Reads one war's history, hands it to the war and returns how many entries it holds. While it
// reads, the history also lists its entries in the database's aggregate; without an aggregate they
// stay with the war alone.
int32_t CWorldHistoryKinds::ReadWar(CWar* war, CParser& parser) const {
    CHistory* aggregate = CHistoryDatabase::GetInstance()->GetWarAggregate();
    auto history = std::make_unique<CWarHistory>(war, aggregate ? aggregate->AsWarHistory() : nullptr);
    history->Read(parser);
    // Counted before the move below, which leaves the local pointer empty.
    const int32_t count = history->GetChildCount();
    war->SetHistory(std::move(history));
    return count;
}

void CWorldHistoryKinds::ExecuteDiplomacy(CHistory* diplomacy, const CDate& from, const CDate& to) const {
    if (CDiplomaticHistory* history = diplomacy->AsDiplomaticHistory()) history->ExecuteBetween(from, to, 0);
}

CHistory* CWorldHistoryKinds::GetCharacterLog(CCharacter* character) const {
    if (!character->GetHistory()) character->SetHistory(NewCharacterLog(character));
    // The cast is unchecked, so any factory or caller that gives a character its history must
    // supply a CHistory.
    return static_cast<CHistory*>(character->GetHistory());
}

// Null is the normal answer here and in GetTitleLog, so callers have to test for it.
CHistory* CWorldHistoryKinds::GetProvinceLog(CProvince*) const { return nullptr; }

CHistory* CWorldHistoryKinds::GetTitleLog(CLandedTitle*) const { return nullptr; }

bool CWorldHistoryKinds::IsCivilWarLeader(const CCharacter* character) const {
    return character->IsCivilWarLeader();
}

bool CWorldHistoryKinds::IsCivilWarFollower(const CCharacter* character) const {
    return character->IsCivilWar();
}

// Leader and follower are separate flags: clearing one leaves the other as it was.
void CWorldHistoryKinds::ClearCivilWarLeader(CCharacter* character) const {
    character->SetCivilWarLeader(false);
}

void CWorldHistoryKinds::ClearCivilWarFollower(CCharacter* character) const { character->SetCivilWar(false); }
