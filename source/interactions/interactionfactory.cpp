// RegisterInteractionTypes: one row per interaction keyword and the function that makes its class. The
// rows are grouped by family of classes; a keyword whose class is not built yet has no function and
// stays unknown to Create.
#include "source/interactions/interactionfactory.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/characterinteraction.h"
#include "source/interactions/appointtoofficeinteraction.h"
#include "source/interactions/formclaninteraction.h"
#include "source/interactions/grantlandedtitleinteraction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/joinclaninteraction.h"
#include "source/interactions/petitionfordaimyotitleinteraction.h"
#include "source/interactions/revoketitleinteraction.h"
#include "source/interactions/usurpclaninteraction.h"

// War and peace, vassals and hostages.
#include "source/interactions/declarewarinteraction.h"
#include "source/interactions/exchangehostageinteraction.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "source/interactions/offervassalizationinteraction.h"
#include "source/interactions/returnhostageinteraction.h"
#include "source/interactions/transfervassalinteraction.h"

// Clans and titles.

// Marriages, seppuku, monastery, gifts, ambitions, negotiation and plots.
#include "source/interactions/abandonambitioninteraction.h"
#include "source/interactions/breakbetrothalinteraction.h"
#include "source/interactions/demandnegotiationrightsinteraction.h"
#include "source/interactions/demandseppukuinteraction.h"
#include "source/interactions/invitetoplotinteraction.h"
#include "source/interactions/makechiefnegotiatorinteraction.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/interactions/retiretomonasteryinteraction.h"
#include "source/interactions/sendgiftinteraction.h"
#include "source/interactions/withdrawnegotiationrightsinteraction.h"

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
    {TOKEN_DECLARE_WAR_INTERACTION, &Make<CDeclareWarInteraction>},
    {TOKEN_OFFER_PEACE_INTERACTION, &Make<COfferPeaceInteraction>},
    {TOKEN_TRANSFER_VASSAL_INTERACTION, &Make<CTransferVassalInteraction>},
    {TOKEN_OFFER_VASSALIZATION_INTERACTION, &Make<COfferVassalizationInteraction>},
    {TOKEN_OFFER_ALLIANCE_INTERACTION, &Make<CExchangeHostageInteraction>},
    {TOKEN_CANCEL_ALLIANCE_INTERACTION, &Make<CReturnHostageInteraction>},

    // Clans and titles.
    {TOKEN_FORM_CLAN, &Make<CFormClanInteraction>},
    {TOKEN_JOIN_CLAN, &CJoinClanInteraction::Make},
    {TOKEN_INVITE_TO_CLAN, &CJoinClanInteraction::Make},
    {TOKEN_USURP_TITLE_INTERACTION, &Make<CUsurpClanInteraction>},
    {TOKEN_REVOKE_TITLE_INTERACTION, &Make<CRevokeTitleInteraction>},
    {TOKEN_GRANT_LANDED_TITLE_INTERACTION, &Make<CGrantLandedTitleInteraction>},
    {TOKEN_PETITION_FOR_DAIMYO_TITLE, &Make<CPetitionForDaimyoTitleInteraction>},
    {TOKEN_APPOINT_TO_OFFICE_INTERACTION, &Make<CAppointToOfficeInteraction>},

    // Marriages, seppuku, monastery, gifts, ambitions, negotiation and plots.
    {TOKEN_OFFER_MARRIGE_INTERACTION, &Make<COfferMarrigeInteraction>},
    {TOKEN_BREAK_BETROTHAL_INTERACTION, &Make<CBreakBetrothalInteraction>},
    {TOKEN_DEMAND_SEPPUKU_INTERACTION, &Make<CDemandSeppukuInteraction>},
    {TOKEN_RETIRE_TO_MONASTERY_INTERACTION, &Make<CRetireToMonasteryInteraction>},
    {TOKEN_SEND_GIFT_INTERACTION, &Make<CSendGiftInteraction>},
    {TOKEN_ABANDON_AMBITION_INTERACTION, &Make<CAbandonAmbitionInteraction>},
    {TOKEN_MAKE_CHIEF_NEGOTIATOR_INTERACTION, &Make<CMakeChiefNegotiatorInteraction>},
    {TOKEN_DEMAND_NEGOTIATION_RIGHTS_INTERACTION, &Make<CDemandNegotiationRightsInteraction>},
    {TOKEN_WITHDRAW_NEGOTIATION_RIGHTS_INTERACTION, &Make<CWithdrawNegotiationRightsInteraction>},
    {TOKEN_INVITE_TO_PLOT, &Make<CInviteToPlotInteraction>},
};

}  // namespace

void RegisterInteractionTypes() {
    for (const SInteractionType& type : INTERACTION_TYPES) {
        if (type.factory) CCharacterInteraction::RegisterType(type.keyword, type.factory);
    }
    InstallInteractionCommandHooks();
}
