// CLandedTitle: the change of holder, the filling of vacant titles at game start and the civil war.
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

void CLandedTitle::SetHolder(CCharacter* holder, bool /*notify*/, bool inherited, bool /*refreshRealm*/,
                             CCharacter* /*clanLeader*/, CCharacter* /*oldLiege*/) {
    if (!IsValid() && holder && holder->IsValid()) return;
    CCharacter* old = GetHolder();
    if (old && old->IsValid()) {
        old->GetDemesne().RemoveTitle(this);
        if (inherited) old->GetDemesne().AddOldHolding(this);
    }
    AssignHolder(holder);
    if (holder && holder->IsValid()) holder->GetDemesne().AddTitle(this);
}

void CLandedTitle::StartCivilWar(CCharacter* /*rebel*/) {}

void CTitleDatabase::FillVacantTitles() {}
