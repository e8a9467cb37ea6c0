// CPetitionForDaimyoTitleInteraction: a vassal asks his lord for the duchy whose counties he mostly holds.
#include "source/interactions/petitionfordaimyotitleinteraction.h"

#include <cstdint>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

namespace {

// PETITION_FOR_DAIMYO_TITLE_INTERACTION of the cost table.
constexpr int PETITION_FOR_DAIMYO_TITLE_ROW = 36;

}  // namespace

// The petition's title is never stored: GetPetitionTitle works it out from the present holdings
// whenever it is asked.
CPetitionForDaimyoTitleInteraction::CPetitionForDaimyoTitleInteraction(CCharacter* actor,
                                                                       CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CPetitionForDaimyoTitleInteraction::GetType() const { return TOKEN_PETITION_FOR_DAIMYO_TITLE; }

int CPetitionForDaimyoTitleInteraction::GetCostIndex() const { return PETITION_FOR_DAIMYO_TITLE_ROW; }

bool CPetitionForDaimyoTitleInteraction::IsShown() const {
    int32_t duchies = 0;
    for (const CLandedTitle* title : GetRecipient()->GetDemesne().GetTitles())
        duchies += title->GetTier() == CLandedTitle::TIER_DUKE ? 1 : 0;
    // With exactly two duchies the recipient would still keep one after granting the other.
    return duchies >= 2;
}

// The order of the recipient's titles decides between several fitting duchies. OnAccept searches
// again, so it grants what fits at that moment.
CLandedTitle* CPetitionForDaimyoTitleInteraction::GetPetitionTitle() const {
    const CCharacter* actor = GetActor();
    for (CLandedTitle* title : GetRecipient()->GetDemesne().GetTitles()) {
        if (title->GetTier() != CLandedTitle::TIER_DUKE) continue;
        const std::vector<CLandedTitle*>& parts = title->GetDeJureVassals();
        size_t held = 0;
        // Only parts the actor holds himself count; one held by a vassal of his does not.
        for (const CLandedTitle* part : parts) held += part->GetHolder() == actor ? 1 : 0;
        // Doubling avoids a rounded half: 2 of 4 gives 4 > 4 and fails, 2 of 3 gives 4 > 3 and
        // passes. A duchy without parts gives 0 > 0 and is passed over.
        if (held * 2 > parts.size()) return title;
    }
    // Callers test the result with IsValid, not against nullptr.
    return GetNullLandedTitle();
}

bool CPetitionForDaimyoTitleInteraction::IsPossibleForClass(bool /*general*/) const {
    return GetPetitionTitle()->IsValid();
}

void CPetitionForDaimyoTitleInteraction::GetClassRequirementText(
    std::string& text, bool general, std::vector<std::string>& /*arguments*/) const {
    text = FormatConditionMark(IsPossibleForClass(general), "\xA7!") +
           LocalizeKey("INTERACTION_MUST_HAVE_VALID_TITLE");
}

void CPetitionForDaimyoTitleInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CLandedTitle* title = GetPetitionTitle();
    // Holdings may have changed since the petition was sent; without a fitting duchy nothing
    // happens, honour and opinions included.
    if (!title->IsValid()) return;
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    CCharacter* liege = actor->GetLiege();
    // Tested before SetHolder, while the liege's rank still includes the duchy he is about to
    // lose. An actor whose liege ranks as king or higher keeps that liege.
    if (liege->IsValid() && liege->GetPrimaryOrEmployerTitle()->GetTier() < CLandedTitle::TIER_KING)
        actor->SetLiege(liege->GetLiege());
    title->SetHolder(actor, true, false, true);
    recipient->AddHonor(NDefines::NDiplomacy::GRANT_DAIMYO_TITLE_HONOR);
    actor->AddOpinionModifier(recipient, "received_title");
    recipient->AddOpinionModifier(actor, "granted_title");
}
