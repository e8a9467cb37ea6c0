// RegisterInteractionTypes: one row per interaction keyword and the function that makes its class. The
// rows are grouped by family of classes; a keyword whose class is not built yet has no function and
// stays unknown to Create.
#include "source/interactions/interactionfactory.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/characterinteraction.h"
#include "source/interactions/interactioncommand.h"

// War and peace, vassals and hostages.

// Clans and titles.

// Marriages, seppuku, monastery, gifts, ambitions, negotiation and plots.

namespace {

// A class made with the null character as both parties (its constructor from actor and recipient).
template <class TInteraction>
CCharacterInteraction* Make(int) {
    return new TInteraction(nullptr, nullptr);
}

struct SInteractionType {
    int keyword;
    CCharacterInteraction::Factory factory;
};

const SInteractionType INTERACTION_TYPES[] = {
    // War and peace, vassals and hostages.
    {TOKEN_DECLARE_WAR_INTERACTION, nullptr},
    {TOKEN_OFFER_PEACE_INTERACTION, nullptr},
    {TOKEN_TRANSFER_VASSAL_INTERACTION, nullptr},
    {TOKEN_OFFER_VASSALIZATION_INTERACTION, nullptr},
    {TOKEN_OFFER_ALLIANCE_INTERACTION, nullptr},
    {TOKEN_CANCEL_ALLIANCE_INTERACTION, nullptr},

    // Clans and titles.
    {TOKEN_FORM_CLAN, nullptr},
    {TOKEN_JOIN_CLAN, nullptr},
    {TOKEN_INVITE_TO_CLAN, nullptr},
    {TOKEN_USURP_TITLE_INTERACTION, nullptr},
    {TOKEN_REVOKE_TITLE_INTERACTION, nullptr},
    {TOKEN_GRANT_LANDED_TITLE_INTERACTION, nullptr},
    {TOKEN_PETITION_FOR_DAIMYO_TITLE, nullptr},
    {TOKEN_APPOINT_TO_OFFICE_INTERACTION, nullptr},

    // Marriages, seppuku, monastery, gifts, ambitions, negotiation and plots.
    {TOKEN_OFFER_MARRIGE_INTERACTION, nullptr},
    {TOKEN_BREAK_BETROTHAL_INTERACTION, nullptr},
    {TOKEN_DEMAND_SEPPUKU_INTERACTION, nullptr},
    {TOKEN_RETIRE_TO_MONASTERY_INTERACTION, nullptr},
    {TOKEN_SEND_GIFT_INTERACTION, nullptr},
    {TOKEN_ABANDON_AMBITION_INTERACTION, nullptr},
    {TOKEN_MAKE_CHIEF_NEGOTIATOR_INTERACTION, nullptr},
    {TOKEN_DEMAND_NEGOTIATION_RIGHTS_INTERACTION, nullptr},
    {TOKEN_WITHDRAW_NEGOTIATION_RIGHTS_INTERACTION, nullptr},
    {TOKEN_INVITE_TO_PLOT, nullptr},
};

}  // namespace

void RegisterInteractionTypes() {
    for (const SInteractionType& type : INTERACTION_TYPES) {
        if (type.factory) CCharacterInteraction::RegisterType(type.keyword, type.factory);
    }
    InstallInteractionCommandHooks();
}
