// The plot messages for the local player, as log lines and posted messages.
#include "source/characters/plotmessages.h"

#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/playermessage.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldplayers.h"

namespace {

// Tells the local player about plots by gathering text parameters and posting them through
// PostEffectMessage, which also logs them. A message goes out only when the person it concerns,
// the target of an uncovered plot or the owner a backer leaves, is the very character the local
// player holds. That test comes first and also rules out null, so the code after it can use this
// person freely. With no player context installed, nothing is raised.
bool IsLocalPlayerCharacter(const CCharacter* character) {
    const CCharacter* player = FindLocalPlayerCharacter();
    return player && player->IsValid() && player == character;
}

// The title's rank as its holder is addressed: its own form of address, else its tier's name.
std::string RankOf(const CLandedTitle* title) {
    const std::string& address = title->GetFormOfAddressKey();
    return CMessageHandler::LocalizeKey(address.empty() ? GetTierName(title->GetTier()) : address);
}

}  // namespace

std::string GetPlotterJobText(const CCharacter* owner) {
    if (!owner || !owner->IsValid()) return std::string();
    // The joining words carry their own spaces and the leading comma, so the text can follow a
    // name directly. If THE and OF read "the" and "of", a duke's text is ", the Duke of
    // Somewhere,"; an empty result leaves no stray punctuation.
    const std::string the = ", " + CMessageHandler::LocalizeKey("THE") + " ";
    const std::string of = " " + CMessageHandler::LocalizeKey("OF") + " ";
    if (owner->HoldsTitles()) {
        const CLandedTitle* primary = owner->GetDemesne().GetPrimaryTitle();
        // A holder of titles whose primary title is null or not valid falls through to the office
        // test.
        if (primary && primary->IsValid())
            return the + RankOf(primary) + of + primary->GetLocalizedName() + ",";
    }
    const CJobTitle* office = owner->GetJobTitle();
    const CCharacter* host = owner->GetHost();
    if (office && office->IsValid() && host && host->IsValid()) {
        const CLandedTitle* realm = host->GetDemesne().GetPrimaryTitle();
        return the + office->GetLocalizedName() + of + (realm ? realm->GetLocalizedName() : std::string()) +
               ",";
    }
    return std::string();
}

void RaisePlotUncovered(const CObjective& plot) {
    const CCharacter* target = plot.GetTargetCharacter();
    if (!IsLocalPlayerCharacter(target)) return;
    // The plot must have an owner: his name, location and id are all read below.
    const CCharacter* owner = plot.GetOwner();
    CTextParameterList parameters;
    // The target's own text scope comes first, then the entries about the plotter and his plot.
    target->FillTextScope(parameters);
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_CHAN"));
    parameters.Append("PLOTTER", owner->GetFullName());
    parameters.Append("PLOTTERJOB", GetPlotterJobText(owner));
    parameters.Append("PLOTNAME", plot.GetDescription());
    // The owner's id is passed as the object, so the plotter is the character the message names.
    PostEffectMessage("PLOT_UNCOVERED", parameters, owner, owner->GetLocation(), target, owner->GetId());
}

void RaisePlotBackerLeaves(const CObjective& plot, const CCharacter* backer) {
    const CCharacter* owner = plot.GetOwner();
    // A null backer raises nothing, just like an owner who is not the player's character.
    if (!IsLocalPlayerCharacter(owner) || !backer) return;
    CTextParameterList parameters;
    owner->FillTextScope(parameters);
    // In this message PLOTTER holds the name of the backer who leaves, not that of the plot's
    // owner, whose text scope is filled in above.
    parameters.Append("PLOTTER", backer->GetFullName());
    parameters.Append("PLOTNAME", plot.GetDescription());
    PostEffectMessage("PLOT_BACKER_LEAVES", parameters, backer, backer->GetLocation(), owner,
                      backer->GetId());
}
