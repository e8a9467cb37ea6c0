// Test support for clans: a started world with two clans, dynasties with their clan titles, held titles
// under lieges, and the texts the clan tests and the clan and title interactions show.
#pragma once

#include <string>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/demesne.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/englishtexts.h"

namespace clanworld {

// Oda's clan led by Lord (P1), Takeda's led by Tak (P10); helpers for dynasties, clans and held titles.
class ClanWorldTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        GetTitleDatabase()->CreateLandedTitle("e_clanleader", 5);
        GetTitleDatabase()->CreateLandedTitle("k_clanleader", 4);
        gametest::UseEnglishTexts(
            "NOT_YOUR_CLAN;not your clan\n"
            "ALLREADY_IN_CLAN;in clan\n"
            "NOT_THE_LEADER_OF_CLAN;not leader\n"
            "NO_DECENDANT_BREAKS;descendant\n"
            "NO_TROOP_BREAKS;troops $VAL$\n"
            "ALLREADY_CLAN_LEADER;leads\n"
            "NO_LIEGE_BREAK;not direct\n"
            "NO_HONOR_BREAKS;honour\n"
            "ASK_JOIN_CLAN_LEADER;no leader\n"
            "ONLY_DIRECT_VASSAL_JOIN;not a direct vassal\n"
            "NEW_LIEGE_MUST_HAVE_HIGHER_HONOR;too little honour\n"
            "FORM_CLAN_OFFER;$WHO$ leaves\n"
            "USURP_CLAN_OFFER;$WHO$ usurps\n"
            "USURP_EXTERNAL;backed by \n"
            "INTERNAL_BACKERS;$NUM$ inside\n"
            "SUBJUGATION_LOSE_HONOR;$WHO$ $HONOR$\n"
            "VOTING_HONOR;score $SCORE$\n"
            "INTERACTION_REQUIRES_LANDED_TITLE;$NAME1$ to $NAME2$\n"
            "NEEDS_TITLE;choose\n"
            "INTERACTION_MUST_HAVE_VALID_TITLE;duchy\n"
            "INTERACTION_REQUIRES_JOB_TITLE;office\n"
            "GRANT_LANDED_TITLE_INTERACTION_OFFER;offers $TITLES$\n"
            "GRANT_LANDED_TITLE_INTERACTION_FULL;gives $TITLES$ for $HONOR$\n"
            "AND;and \n");
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        NDefines::ResetToInitialValues();
        DemesneTest::TearDown();
    }

    // A new dynasty, the civil-war counterpart of another when given.
    static CDynasty* NewDynasty(const std::string& name, CDynasty* counterpart = nullptr) {
        return GetDynastyDatabase()->CreateDynasty(nullptr, name, GetNullCharacter(), false,
                                                   counterpart ? counterpart : GetNullDynasty(), -1);
    }
    static void Join(CCharacter* character, CDynasty* dynasty) {
        character->SetDynasty(dynasty, dynasty->GetId());
    }
    // The character holds both clan titles of his dynasty, the king's under the emperor's.
    static void LeadClan(CCharacter* leader, CDynasty* dynasty) {
        Join(leader, dynasty);
        Give(dynasty->GetEmperorClanTitle(), leader);
        Give(dynasty->GetKingClanTitle(), leader);
        dynasty->GetKingClanTitle()->SetDeFactoLiege(dynasty->GetEmperorClanTitle());
    }
    // A title of the tier (a county of the province when given) held by the holder under the liege title.
    CLandedTitle* Held(const std::string& key, int32_t tier, CCharacter* holder, CLandedTitle* liege,
                       int32_t province = 0) {
        CLandedTitle* title = Title(key, tier, province);
        if (holder) Give(title, holder);
        if (liege) title->SetDeFactoLiege(liege);
        return title;
    }
    // The realms are rebuilt: vassal lists and cached clans.
    static void Refresh(std::initializer_list<CCharacter*> leaders) {
        for (CCharacter* leader : leaders) leader->GetDemesne().RebuildRealmVassals();
    }
    // Two clans: Lord leads Oda's, Tak leads Takeda's.
    void TwoClans() {
        m_oda = NewDynasty("Oda");
        m_takeda = NewDynasty("Takeda");
        m_lord = Person(1, "1540.1.1", nullptr);
        LeadClan(m_lord, m_oda);
        m_tak = Person(10, "1540.1.1", nullptr);
        LeadClan(m_tak, m_takeda);
    }
    // A direct vassal of the leader, of a dynasty of his own, holding a county of his king clan title.
    CCharacter* Vassal(uint32_t id, CCharacter* leader, const std::string& county) {
        CCharacter* vassal = Person(id, "1560.1.1", nullptr);
        Join(vassal, NewDynasty("D" + std::to_string(id)));
        Held(county, 2, vassal, leader->GetDynasty()->GetKingClanTitle());
        return vassal;
    }

    CDynasty* m_oda = nullptr;
    CDynasty* m_takeda = nullptr;
    CCharacter* m_lord = nullptr;
    CCharacter* m_tak = nullptr;
};

}  // namespace clanworld
