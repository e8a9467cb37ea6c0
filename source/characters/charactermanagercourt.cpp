// CCharacterManager: the transfer of a character to another court and his arrival there.
#include "brennagardlib/core/log.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/messagerecipient.h"
#include "source/characters/playermessage.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldplayers.h"

namespace {

// The arrival at this machine's player's court: a log line until the message handler exists.
void ReportArrival(const CCharacter* character, const CCharacter* employer, const CCharacter* oldHost) {
    const CProvince* province = oldHost->GetDemesne().GetFirstProvince();
    Log("charactermanagercourt", __LINE__, LOGCAT_GAME)
        << "Message CHARARRIVEUS: " << character->GetFullName() << " (" << character->GetId().GetId()
        << ") arrives at the court of " << employer->GetFullName() << " from province "
        << (province ? province->GetId() : 0) << std::endl;
    CTextParameterList parameters;
    // The text names the newcomer, and the court he joins through its first subject.
    parameters.Append("NEW_NAME", character->GetFullName());
    RaiseMessage("CHARARRIVEUS", parameters, employer, province, character, character->GetId());
}

}  // namespace

void CCharacterManager::MoveToCourt(CCharacter* character, CCharacter* newEmployer, CCharacter* receiver,
                                    CourtMoveOptions options) {
    if (!character || !character->IsValid() || !newEmployer || !newEmployer->IsValid()) return;
    if (!receiver) receiver = GetNullCharacter();
    CCharacter* oldHost = character->GetHost();
    const CWorldPlayers* players = GetWorldPlayers();
    if (players && GetMessageRecipient() == newEmployer && character->IsLiving())
        ReportArrival(character, newEmployer, oldHost);

    if (options.Has(COURT_MOVE_GIVE_WEALTH)) {
        // Mended: without a valid receiver the money is lost rather than given to the null character.
        if (receiver->IsValid()) receiver->AddMoney(character->GetWealth(), false);
        character->SetWealth(CFixedPoint());
    }
    if (character->HoldsTitles() && newEmployer != character)
        character->PassOnTitles(options.Has(COURT_MOVE_TITLES_TO_RECEIVER) ? receiver : GetNullCharacter(),
                                CCharacter::HAND_OVER_STAYS_ALIVE | CCharacter::HAND_OVER_COMPLETE,
                                CCharacter::DEATH_NATURAL);
    character->RemoveJobTitle(true);
    character->ClearMinorTitles();

    if (options.Has(COURT_MOVE_WITH_FAMILY)) {
        const CourtMoveOptions familyOptions = options.With(COURT_MOVE_WITH_FAMILY, false);
        if (!character->IsFemale()) {
            // The moves below change no spouse or child list, so the lists are walked as they are.
            for (CCharacter* spouse : character->GetSpouses()) {
                if (spouse->IsLiving() && spouse->GetEmployer() == character->GetEmployer())
                    MoveToCourt(spouse, newEmployer, receiver, familyOptions);
            }
        }
        for (CCharacter* child : character->GetChildren()) {
            if (!child->IsValid() || !child->IsLiving() || child->HoldsTitles()) continue;
            if (child->GetAge() >= CCharacter::GetAdultAge() || child->GetEmployer() != newEmployer) continue;
            if (character->IsFemale()) {
                const CCharacter* father = child->GetFather();
                if (!father || !father->IsValid() || father->IsLiving()) continue;
            }
            MoveToCourt(child, newEmployer, receiver, familyOptions);
        }
    }

    if (character->GetHost() != newEmployer) character->LeaveHostCourt();
    // Mended: a member abroad leaves the abroad list of the employer he no longer serves.
    CCharacter* oldEmployer = character->GetEmployer();
    if (oldEmployer && oldEmployer != newEmployer) oldEmployer->GetDemesne().RemoveAbroad(character);
    character->SetEmployer(newEmployer);
    character->SetHost(newEmployer);
}
