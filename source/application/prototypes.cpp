// RegisterPrototypes: the table of the game's command types, registered in its fixed order.
#include "source/application/prototypes.h"
#include "source/application/createmissioncommand.h"

#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/network/largefiletransfer.h"
#include "brennagardlib/session/order.h"
#include "source/application/controlcommands.h"
#include "source/application/eventcommands.h"
#include "source/application/messageinterestcommand.h"
#include "source/characters/changetechfocuscommand.h"
#include "source/characters/charactercommands.h"
#include "source/characters/plotcommands.h"
#include "source/effects/decisioncommands.h"
#include "source/interactions/hireninjacommand.h"
#include "source/interactions/interactioncommand.h"
#include "source/lobby/lobbymessages.h"
#include "source/map/buildingcommands.h"
#include "source/military/retinuecommands.h"
#include "source/military/unitcommands.h"

namespace {

// A function that constructs one prototype.
typedef CCommand* (*PrototypeMaker)();

template <class TCommand>
CCommand* MakePrototype() {
    return new TCommand();
}

// The command types, one line each, in registration order: character interactions and character
// commands; province and building commands; the control commands (controllers, decisions and events,
// game setup, autosave, missions, technology focus, daily tick, speed, ping); the military commands;
// chat and file transfer; then the lobby messages. Keep that order when a subsystem adds its types:
// no check is made, and a later prototype with the same key would shadow an earlier one. The types of
// the subsystems still to come go where their comment lines stand.
const PrototypeMaker PROTOTYPE_MAKERS[] = {
    // character interactions, character commands, province and building commands
    &MakePrototype<CInteractionCommand>, &MakePrototype<CCharacterActionCommand>,
    &MakePrototype<CNominateSuccessorCommand>, &MakePrototype<CCreateTitleCommand>,
    &MakePrototype<CPickObjectiveCommand>, &MakePrototype<CLeavePlotCommand>,
    &MakePrototype<CExposePlotCommand>, &MakePrototype<CAssassinateCharacterCommand>,
    &MakePrototype<CSmearCharacterCommand>, &MakePrototype<CCommitSeppukuCommand>,
    &MakePrototype<CAddCharacterMessageInterestCommand>, &MakePrototype<CSideWithFactionCommand>,
    &MakePrototype<CHireNinjaCommand>, &MakePrototype<CSetAIFlagCommand>,
    &MakePrototype<CConstructBuildingCommand>, &MakePrototype<CDestroyBuildingCommand>,
    &MakePrototype<CCreateUnitCommand>, &MakePrototype<CRecruitCommand>,
    &MakePrototype<CCancelRetinueCommand>, &MakePrototype<CSetControllerCommand>,
    &MakePrototype<CClearAllControllersCommand>, &MakePrototype<CExecuteDecisionCommand>,
    &MakePrototype<CRevokeDecisionCommand>, &MakePrototype<CSelectEventOptionCommand>,
    &MakePrototype<CStartGameCommand>, &MakePrototype<CQuitCommand>, &MakePrototype<CSelectBookmarkCommand>,
    &MakePrototype<CClearBookmarkCommand>, &MakePrototype<CLoadGameCommand>,
    &MakePrototype<CLoadGameStartCommand>, &MakePrototype<CResetGameCommand>,
    &MakePrototype<CSetDifficultyCommand>, &MakePrototype<CClaimCommand>,
    &MakePrototype<CSetHistoricalDateCommand>, &MakePrototype<CAddPlayerCommand>,
    &MakePrototype<CPlayerConnectedCommand>, &MakePrototype<CSetRandomCommand>,
    &MakePrototype<CPauseGameCommand>, &MakePrototype<CDoAutosaveCommand>,
    &MakePrototype<CCreateMissionCommand>, &MakePrototype<CChangeTechFocusCommand>,
    &MakePrototype<CDailyTickCommand>, &MakePrototype<CIncreaseGameSpeedCommand>,
    &MakePrototype<CDecreaseGameSpeedCommand>, &MakePrototype<CClientPingCommand>,
    // the military commands
    &MakePrototype<CMoveOrderCommand>, &MakePrototype<CCancelMovementCommand>,
    &MakePrototype<CDisbandUnitCommand>, &MakePrototype<CDisbandLevyCommand>,
    &MakePrototype<CDisbandRegimentCommand>, &MakePrototype<CRaiseAllLeviesCommand>,
    &MakePrototype<CRaiseAllShipsCommand>, &MakePrototype<CMergeUnitsCommand>,
    &MakePrototype<CReinforceCommand>, &MakePrototype<CTransferSubUnitCommand>,
    &MakePrototype<CRenameUnitCommand>, &MakePrototype<CRenameSubUnitCommand>,
    &MakePrototype<CConsolidateCommand>, &MakePrototype<CAttachToRegionCommand>,
    &MakePrototype<CAssaultCommand>, &MakePrototype<CChatMessage>, &MakePrototype<CWriteToChatBufferCommand>,
    &MakePrototype<CStartFileTransfer>, &MakePrototype<CSendChunk>, &MakePrototype<CChunkReceived>,
    // the lobby messages
};

}  // namespace

void RegisterPrototypes() {
    for (PrototypeMaker make : PROTOTYPE_MAKERS) {
        RegisterPrototype(make());
    }
    // The lobby messages come last, in their own order.
    RegisterLobbyMessages();
    CAddCharacterMessageInterestCommand::RegisterMaker();
}
