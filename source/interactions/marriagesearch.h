// The AI holder's marriage search under way between slices of the AI queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/interactions/characterai.h"
#include "source/interactions/offermarrigeinteraction.h"

// The marriage search under way: the offer it shapes, whom it seeks a partner for, the best match so
// far, and where it stands among the families it visits (the character's threats; when they give no
// match, his own family and then his realm vassals').
struct CCharacterAI::SMarriageSearch {
    SMarriageSearch(CCharacter* actor, CCharacter* groom) : offer(actor, actor), q(groom) {
        offer.SetFirstCharacter(groom);
    }
    enum EPhase { THREATS, OWN, VASSALS, ANSWER };
    COfferMarrigeInteraction offer;
    CCharacter* q;
    CCharacter* best = nullptr;
    int32_t bestScore = 0;
    EPhase phase = THREATS;
    // The next threat or vassal of the phase.
    size_t next = 0;
    // The family being walked: its head was asked, its courtiers are asked from position `courtier` of
    // the court on (a share that stops before the end of a court goes on from there in the next; when
    // commands changed the court in between, from the same position of the court as it is then).
    bool familyOpen = false;
    size_t courtier = 0;
    CCharacter* familyBest = nullptr;
    // q's living sons, counted at the start of each share for the candidates' scores.
    int32_t qLivingSons = -1;
};
