// CGrantLandedTitleInteraction: a lord gives counties or a duchy of his own to a vassal or a courtier.
#pragma once

#include <string>
#include <vector>

#include "source/interactions/titleinteraction.h"

class CFixedPoint;
class CLandedTitle;

// Accepted, every chosen title passes to the recipient (counties first), the giver gains honour for each,
// both take opinion of the other, the giver's vassals hear of it through on-actions, and a courtier who
// receives his first title becomes a ruler with a court of his own.
class CGrantLandedTitleInteraction : public CTitleInteraction {
public:
    CGrantLandedTitleInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "GRANT_LANDED_TITLE_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CGrantLandedTitleInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresActorLiegeOfRecipient() const override { return true; }
    bool RequiresMaleRecipient() const override { return true; }
    bool HasGrantedTitle() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    bool AnswersQuickly() const override { return true; }

    // The actor's titles below tier 4 that the recipient may be given, keeping the actor one county; a
    // duchy only where the recipient or his vassal holds one of its counties.
    void GetSelectableTitles(std::vector<CTitle*>& titles) const override;
    // The actor holds two counties or duchies; once titles are chosen (general clear), each is a title
    // below tier 4 that the actor holds, and a recipient without provinces must get a county.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool general,
                                 std::vector<std::string>& arguments) const override;

    void OnAccept(CTextParameterList& parameters) override;

    // "GRANT_LANDED_TITLE_INTERACTION_OFFER" with TITLES.
    std::string GetOfferText() const override;
    // "GRANT_LANDED_TITLE_INTERACTION_FULL" with TITLES and the HONOR the actor gains.
    std::string GetFullText() const override;

    // The names of the chosen titles, the last after a blank and the localised "AND".
    std::string GetTitleListText() const;
    // The honour the giver gains for the title: a county's by his realm share, a duchy's, else none.
    static CFixedPoint GetGrantHonor(const CCharacter* giver, const CLandedTitle* title);

protected:
    CGrantLandedTitleInteraction(const CGrantLandedTitleInteraction& other) = default;

private:
    // The chosen titles that are landed titles, in order.
    std::vector<CLandedTitle*> GetLandedTitles() const;
    // The text expanded with this interaction as the action scope.
    std::string Expand(const std::string& text) const;
    // Gives one title from the actor to the recipient.
    void Grant(CLandedTitle* title);
};
