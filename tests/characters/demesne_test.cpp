// Tests of a character's demesne: titles in rank order, provinces with the seat first, the save block,
// the court, the vassal rebuilds and the hand-over on death.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/military/army.h"
#include "source/military/unit.h"
#include "tests/characters/demesneworld.h"

namespace {

class DemesneTest : public demesnetest::DemesneWorldTest {
protected:
    static std::vector<std::string> Keys(const CList<CLandedTitle*>& titles) {
        std::vector<std::string> keys;
        for (const CLandedTitle* title : titles) keys.push_back(title->GetTag());
        return keys;
    }
    static std::vector<int32_t> Ids(const std::vector<CProvince*>& provinces) {
        std::vector<int32_t> ids;
        for (const CProvince* province : provinces) ids.push_back(province->GetId());
        return ids;
    }
};

TEST_F(DemesneTest, TitlesStandInRankOrderAndEqualRanksInOrderOfAdding) {
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CDemesne& demesne = lord->GetDemesne();
    EXPECT_FALSE(demesne.GetPrimaryTitle()->IsValid());
    for (auto [key, tier] : std::vector<std::pair<std::string, int32_t>>{
             {"c_first", 2}, {"d_duchy", 3}, {"c_second", 2}, {"b_barony", 1}, {"k_kingdom", 4}}) {
        Give(Title(key, tier), lord);
    }
    EXPECT_EQ(Keys(demesne.GetTitles()),
              (std::vector<std::string>{"k_kingdom", "d_duchy", "c_first", "c_second", "b_barony"}));
    EXPECT_EQ(demesne.GetPrimaryTitle()->GetTag(), "k_kingdom");
    EXPECT_EQ(demesne.GetTitleWeight(), 4 + 3 + 2 + 2 + 1);

    // Old holdings keep the same order, once each; without held titles the first one is primary.
    CCharacter* heir = AddCharacter(2, "Nobutada");
    for (const char* key : {"c_first", "k_kingdom", "c_second", "k_kingdom"})
        heir->GetDemesne().AddOldHolding(GetTitleDatabase()->GetLandedTitle(key));
    EXPECT_EQ(Keys(heir->GetDemesne().GetOldHoldings()),
              (std::vector<std::string>{"k_kingdom", "c_first", "c_second"}));
    EXPECT_EQ(heir->GetDemesne().GetPrimaryTitle()->GetTag(), "k_kingdom");

    demesne.MoveTitlesToOldHoldings();
    EXPECT_EQ(demesne.GetTitles().GetLiveCount(), 0);
    EXPECT_EQ(Keys(demesne.GetOldHoldings()).front(), "k_kingdom");
    EXPECT_EQ(demesne.GetOldHoldings().GetLiveCount(), 5);
}

TEST_F(DemesneTest, OfficeHoldersStandInTheOrderOfTheirIdsHoweverTheyCame) {
    // A loaded game rebuilds the list from the characters in id order; a running one must agree.
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CCharacter* late = AddCharacter(9, "Hideyoshi");
    CCharacter* early = AddCharacter(4, "Mitsuhide");
    CCharacter* middle = AddCharacter(6, "Katsuie");
    for (CCharacter* holder : {late, early, middle, early}) lord->GetDemesne().AddCouncillor(holder);
    std::vector<CCharacter*> order;
    for (CCharacter* holder : lord->GetDemesne().GetCouncillors()) order.push_back(holder);
    EXPECT_EQ(order, (std::vector<CCharacter*>{early, middle, late}));
    lord->GetDemesne().RemoveCouncillor(middle);
    lord->GetDemesne().AddCouncillor(middle);
    EXPECT_EQ(lord->GetDemesne().GetCouncillors().GetHead()->GetValue(), early);
}

TEST_F(DemesneTest, AHolderOfALandedTitleIsPlayableHoweverTheTitleCame) {
    // As a save reads its titles: straight into the demesne, not through a change of holder.
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CLandedTitle* first = Title("c_first", 2);
    CLandedTitle* second = Title("c_second", 2);
    EXPECT_FALSE(lord->IsPlayable());
    lord->GetDemesne().AddTitle(first);
    lord->GetDemesne().AddTitle(second);
    EXPECT_TRUE(lord->IsPlayable());
    lord->GetDemesne().RemoveTitle(first);
    EXPECT_TRUE(lord->IsPlayable());
    lord->GetDemesne().RemoveTitle(second);
    EXPECT_FALSE(lord->IsPlayable());
}

// HoldsTitles answers from a count the demesne keeps: after every kind of change of the held titles it
// must agree with the list itself, the same moment.
TEST_F(DemesneTest, HoldingTitlesAndThePrimaryTitleFollowEveryChangeOfEitherListAtOnce) {
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CDemesne& demesne = lord->GetDemesne();
    CLandedTitle* first = Title("c_first", 2);
    CLandedTitle* second = Title("c_second", 2);
    CLandedTitle* empire = Title("e_empire", CLandedTitle::TIER_EMPEROR);
    first->SetProvince(3);
    second->SetProvince(5);
    // The provinces the held titles name, as the strength sums and neighbour scans read them.
    const auto provinceIds = [&demesne]() {
        std::vector<int32_t> ids;
        for (const CLandedTitle* title : demesne.GetTitles()) {
            if (title->GetProvince() != 0) ids.push_back(title->GetProvince());
        }
        return ids;
    };
    // The primary title as the lists give it: the first held title, else the first old holding.
    const auto listed = [&demesne]() -> const CLandedTitle* {
        for (const CLandedTitle* title : demesne.GetTitles()) return title;
        for (const CLandedTitle* title : demesne.GetOldHoldings()) return title;
        return nullptr;
    };
    const struct {
        const char* step;
        std::function<void()> change;
        bool holds;
        const CLandedTitle* primary;
    } steps[] = {
        {"add", [&] { demesne.AddTitle(first); }, true, first},
        {"add again", [&] { demesne.AddTitle(first); }, true, first},
        {"add a second", [&] { demesne.AddTitle(second); }, true, first},
        {"remove one", [&] { demesne.RemoveTitle(first); }, true, second},
        {"remove one not held", [&] { demesne.RemoveTitle(first); }, true, second},
        {"add the empire", [&] { demesne.AddTitle(empire); }, true, empire},
        {"remove the empire", [&] { demesne.RemoveTitle(empire); }, true, second},
        {"remove the last", [&] { demesne.RemoveTitle(second); }, false, nullptr},
        {"an old holding", [&] { demesne.AddOldHolding(first); }, false, first},
        {"an old empire", [&] { demesne.AddOldHolding(empire); }, false, empire},
        {"add back over it", [&] { demesne.AddTitle(first); }, true, first},
        {"to old holdings", [&] { demesne.MoveTitlesToOldHoldings(); }, false, first},
        {"add after the move", [&] { demesne.AddTitle(second); }, true, second},
        {"clear all", [&] { demesne.ClearAll(); }, false, nullptr},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(lord->HoldsTitles(), step.holds) << step.step;
        EXPECT_EQ(lord->HoldsTitles(), demesne.GetTitles().GetLiveCount() > 0) << step.step;
        EXPECT_EQ(listed(), step.primary) << step.step;
        EXPECT_EQ(demesne.GetPrimaryTitle(), step.primary ? step.primary : GetNullLandedTitle()) << step.step;
        EXPECT_EQ(demesne.IsPrimaryTitleEmperorTier(), step.primary == empire) << step.step;
        const SProvinceIdRange ids = demesne.GetTitleProvinceIds();
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), provinceIds()) << step.step;
    }
    demesne.AddTitle(second);
    demesne.AddTitle(first);
    const SProvinceIdRange ids = demesne.GetTitleProvinceIds();
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{5, 3}));
}

TEST_F(DemesneTest, APlaceIsTheSeatOfTheHostElseOfTheEmployerElseTheProvinceZero) {
    CCharacter* landed = AddCharacter(1, "Landed");
    CCharacter* other = AddCharacter(2, "Other");
    CCharacter* landless = AddCharacter(3, "Landless");
    Give(Title("c_seat", 2, 1), landed);
    Give(Title("c_other", 2, 2), other);
    CCharacter* courtier = AddCharacter(4, "Courtier");
    // A place of 0: no court has a seat, and the place is the fallback of GetLocation (the province 0,
    // which this map lacks).
    const struct {
        CCharacter* host;
        CCharacter* employer;
        int32_t place;
    } cases[] = {
        {landed, landed, 1},  {landed, other, 1},      {landless, other, 2},
        {other, landless, 2}, {landless, landless, 0}, {courtier, courtier, 0},
    };
    for (const auto& c : cases) {
        courtier->SetHost(c.host);
        courtier->SetEmployer(c.employer);
        const CProvince* location = courtier->GetLocation();
        const std::string names = c.host->GetName() + " " + c.employer->GetName();
        EXPECT_EQ(courtier->GetLocationId(), location ? location->GetId() : -1) << names;
        if (c.place > 0) {
            EXPECT_EQ(courtier->GetLocationId(), c.place) << names;
        }
    }
}

TEST_F(DemesneTest, TheSeatProvinceStaysFirstUntilMovedOrSetFromTheCapital) {
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CDemesne& demesne = lord->GetDemesne();
    EXPECT_EQ(demesne.GetFirstProvinceValue(), 0);
    EXPECT_FALSE(demesne.GetSeatTitle()->IsValid());
    // The seat's id is kept apart from the list, and a courtier's place is read from it: after every
    // change both must agree with the list the same moment.
    CCharacter* courtier = AddCharacter(2, "Hideyoshi");
    courtier->SetHost(lord);
    courtier->SetEmployer(lord);
    const auto seatAgrees = [&](const char* step) {
        const int32_t seat = demesne.GetProvinces().empty() ? 0 : demesne.GetProvinces().front()->GetId();
        EXPECT_EQ(demesne.GetFirstProvinceValue(), seat) << step;
        const CProvince* location = courtier->GetLocation();
        EXPECT_EQ(courtier->GetLocationId(), location ? location->GetId() : -1) << step;
    };
    seatAgrees("none");
    CLandedTitle* low = Title("c_low", 2, 1);
    CLandedTitle* high = Title("k_high", 4, 2);
    CLandedTitle* other = Title("c_other", 2, 3);
    Give(low, lord);
    seatAgrees("first title");
    Give(high, lord);
    Give(other, lord);
    // The higher title comes first among the titles, but the seat keeps its place.
    EXPECT_EQ(Ids(demesne.GetProvinces()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(demesne.GetSeatTitle(), low);
    demesne.MoveProvinceToFront(other);
    EXPECT_EQ(Ids(demesne.GetProvinces()), (std::vector<int32_t>{3, 1, 2}));
    seatAgrees("moved to the front");
    demesne.RebuildProvinces();
    EXPECT_EQ(Ids(demesne.GetProvinces()), (std::vector<int32_t>{3, 2, 1}));
    seatAgrees("rebuilt");
    demesne.RemoveTitle(other);
    EXPECT_EQ(Ids(demesne.GetProvinces()), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(demesne.CountProvinces(false), 2);
    seatAgrees("seat's title removed");
    demesne.RemoveProvince(demesne.GetProvinces().front());
    seatAgrees("seat province removed");
    demesne.AddProvince(demesne.GetProvinces().front());
    seatAgrees("a province held already added");

    // A title of a province id the world's table lacks adds no province.
    CLandedTitle* beyond = Title("c_beyond", 2);
    beyond->SetProvince(40);
    Give(beyond, lord);
    EXPECT_EQ(demesne.GetProvinceCount(), 2);
    seatAgrees("rebuilt from the titles");
    demesne.Clear();
    seatAgrees("cleared");
}

TEST_F(DemesneTest, TheSaveBlockComesBackWithCourtAbroadCapitalAndOldHoldings) {
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CCharacter* page = AddCharacter(2, "Ranmaru");
    CCharacter* envoy = AddCharacter(3, "Mitsuhide");
    CLandedTitle* first = Title("c_first", 2, 1);
    CLandedTitle* second = Title("c_second", 2, 2);
    Title("k_old", 4);
    Give(first, lord);
    Give(second, lord);
    CDemesne& demesne = lord->GetDemesne();
    demesne.MoveProvinceToFront(second);
    demesne.AddCourtier(page);
    demesne.AddCourtier(page);
    demesne.AddAbroad(envoy);
    demesne.AddOldHolding(GetTitleDatabase()->GetLandedTitle("k_old"));
    demesne.AddWarExhaustion(CFixedPoint(3));
    demesne.AddWarExhaustion(CFixedPoint(-1));
    EXPECT_EQ(demesne.GetWarExhaustion(), CFixedPoint(2));
    // The owner's record carries his armies.
    CArmy unit;
    demesne.AddUnit(&unit);
    EXPECT_EQ(unit.GetOwner(), lord);

    const std::string text = WriteText([&](CWriter& writer) { writer.WriteRoot(demesne); });
    EXPECT_NE(text.find("war_exhaustion"), std::string::npos);
    EXPECT_NE(text.find("army"), std::string::npos);
    EXPECT_NE(text.find("old_holding=\"k_old\""), std::string::npos) << text;

    // Read into another holder of the same titles: the seat comes from the capital at the start; an id
    // that names nobody is logged and dropped; keys the demesne does not keep are passed over.
    demesne.RemoveUnit(&unit);
    CCharacter* copy = AddCharacter(4, "Copy");
    Give(first, copy);
    Give(second, copy);
    CDemesne& read = copy->GetDemesne();
    EXPECT_EQ(Ids(read.GetProvinces()), (std::vector<int32_t>{1, 2}));
    TextParser(text + "courtier={ id=999 type=45 }\nunknown_key=3\n")->ReadObject(read);
    EXPECT_EQ(read.GetCapital(), second);
    EXPECT_EQ(read.GetCourtiers().GetLiveCount(), 0);
    read.ResolveReferences(m_state->GetCharacterManager());
    read.ApplyCapital();
    EXPECT_EQ(Ids(read.GetProvinces()), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(read.GetCapital(), nullptr);
    EXPECT_EQ(read.GetWarExhaustion(), CFixedPoint(2));
    EXPECT_TRUE(read.GetCourtiers().Contains(page));
    EXPECT_EQ(read.GetCourtiers().GetLiveCount(), 1);
    EXPECT_TRUE(read.GetAbroad().Contains(envoy));
    EXPECT_EQ(Keys(read.GetOldHoldings()), (std::vector<std::string>{"k_old"}));
    // A reader without held titles takes the old holding read for his primary title at once.
    CCharacter* landless = AddCharacter(6, "Landless");
    TextParser("old_holding=\"k_old\"\n")->ReadObject(landless->GetDemesne());
    EXPECT_EQ(landless->GetDemesne().GetPrimaryTitle()->GetTag(), "k_old");
    EXPECT_TRUE(Logged("999"));
    ASSERT_EQ(read.GetUnits().GetLiveCount(), 1);
    std::unique_ptr<CUnit> readArmy(read.GetUnits().GetHead()->GetValue());
    EXPECT_EQ(readArmy->GetOwner(), copy);
    read.RemoveUnit(readArmy.get());

    // A capital outside the title table and an unknown old holding are logged with file and line and
    // dropped: no capital, and no old holding that would write back a key naming nothing.
    CCharacter* bad = AddCharacter(5, "Bad");
    TextParser("capital=9999\nold_holding=\"k_none\"\n")->ReadObject(bad->GetDemesne());
    EXPECT_EQ(bad->GetDemesne().GetCapital(), nullptr);
    EXPECT_EQ(bad->GetDemesne().GetOldHoldings().GetLiveCount(), 0);
    EXPECT_TRUE(Logged("The capital 9999 of character 5 names no landed title, dropped, in file  : 1"));
    EXPECT_TRUE(Logged("The old holding k_none of character 5 names no landed title, dropped, in file  : 2"));
    bad->GetDemesne().ApplyCapital();
    EXPECT_EQ(bad->GetDemesne().GetProvinceCount(), 0);
}

// The realm's count walks the vassal lists as they stand: a vassal listed by two lieges counts once, and a
// loop of vassal lists (bad data) ends; each lord holds one county of his own.
TEST_F(DemesneTest, TheRealmsProvincesCountEachVassalOnceWhateverTheListsHold) {
    struct SCase {
        const char* name;
        std::vector<std::pair<int, int>> links;  // liege, vassal (indexes of the lords)
        int32_t lord0;
        int32_t lord1;
    };
    const SCase cases[] = {
        {"none", {}, 1, 1},
        {"tree", {{0, 1}, {0, 2}, {1, 3}}, 4, 2},
        {"diamond", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 4, 2},
        {"loop", {{0, 1}, {1, 2}, {2, 0}}, 3, 3},
        {"a vassal of himself through another", {{0, 1}, {1, 0}, {1, 3}}, 3, 3},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const SCase& test = cases[c];
        CCharacter* lords[4];
        for (int i = 0; i < 4; ++i) {
            const int32_t id = static_cast<int32_t>(10 * c + i + 10);
            lords[i] = AddCharacter(id, "Lord");
            Give(Title("c_realm_" + std::to_string(id), 2, i + 1), lords[i]);
        }
        for (const auto& [liege, vassal] : test.links) lords[liege]->GetDemesne().AddVassal(lords[vassal]);
        EXPECT_EQ(lords[0]->GetDemesne().CountProvinces(true), test.lord0) << test.name;
        EXPECT_EQ(lords[1]->GetDemesne().CountProvinces(true), test.lord1) << test.name;
        EXPECT_EQ(lords[0]->GetDemesne().CountProvinces(false), 1) << test.name;
    }
}

TEST_F(DemesneTest, VassalsAreRebuiltThroughTheRealmAndTheClanIsRecorded) {
    CCharacter* emperor = AddCharacter(1, "Emperor");
    CCharacter* king = AddCharacter(2, "King");
    CCharacter* count = AddCharacter(3, "Count");
    CCharacter* courtier = AddCharacter(4, "Courtier");
    CLandedTitle* empire = Title("e_empire", 5);
    CLandedTitle* kingdom = Title("k_kingdom", 4);
    CLandedTitle* county = Title("c_county", 2, 1);
    Give(empire, emperor);
    Give(kingdom, king);
    Give(county, count);
    kingdom->SetDeFactoLiege(empire);
    county->SetDeFactoLiege(kingdom);
    count->SetHost(king);

    emperor->GetDemesne().RebuildRealmVassals();
    EXPECT_EQ(emperor->GetDemesne().GetVassals(), (std::vector<CCharacter*>{king}));
    EXPECT_EQ(emperor->GetDemesne().GetRealmVassals(), (std::vector<CCharacter*>{king, count}));
    EXPECT_EQ(king->GetDemesne().GetVassals(), (std::vector<CCharacter*>{count}));
    EXPECT_EQ(emperor->GetClan(), empire);
    EXPECT_EQ(emperor->GetDemesne().CountProvinces(true), 1);

    CList<CProvince*> provinces;
    emperor->GetDemesne().CollectProvincesRecursive(provinces);
    EXPECT_EQ(provinces.GetLiveCount(), 1);
    CList<CLandedTitle*> titles;
    emperor->GetDemesne().CollectTitlesRecursive(titles);
    EXPECT_EQ(Keys(titles), (std::vector<std::string>{"e_empire", "k_kingdom", "c_county"}));
    // A vassal living at his liege's court is left out unless court residents are asked for.
    CList<CCharacter*> direct;
    king->GetDemesne().CollectDirectVassals(false, direct);
    EXPECT_EQ(direct.GetLiveCount(), 0);
    king->GetDemesne().CollectDirectVassals(true, direct);
    EXPECT_TRUE(direct.Contains(count));
    (void)courtier;

    // Nothing is rebuilt while realm rebuilding is off.
    m_state->SetRealmRebuildEnabled(false);
    county->SetDeFactoLiege(empire);
    emperor->GetDemesne().RebuildRealmVassals();
    EXPECT_EQ(emperor->GetDemesne().GetVassals(), (std::vector<CCharacter*>{king}));

    // Losing his last title takes his vassals with it at once, rebuilding on or off: a load lists none
    // for a lord without titles.
    king->GetDemesne().RemoveTitle(kingdom);
    EXPECT_TRUE(king->GetDemesne().GetVassals().empty());
    EXPECT_TRUE(king->GetDemesne().GetRealmVassals().empty());
}

// The courtier array the walks over many courts read holds the court list's characters in its order after
// every kind of change: adds (a second add of one already there adds nothing), removals from the middle,
// a court taken over by an heir, a court read from a save and a cleared demesne.
TEST_F(DemesneTest, TheCourtierArrayFollowsEveryChangeOfTheCourtList) {
    const auto listed = [](const CDemesne& demesne) {
        std::vector<CCharacter*> court;
        for (CCharacter* courtier : demesne.GetCourtiers()) court.push_back(courtier);
        return court;
    };
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* heir = AddCharacter(2, "Heir");
    std::vector<CCharacter*> people;
    for (uint32_t id = 10; id < 15; ++id) people.push_back(AddCharacter(id, "Courtier"));
    CDemesne& court = lord->GetDemesne();
    for (CCharacter* c : people) court.AddCourtier(c);
    court.AddCourtier(people[1]);
    court.RemoveCourtier(people[2]);
    court.RemoveCourtier(people[0]);
    court.AddCourtier(people[0]);
    EXPECT_EQ(court.GetCourtierArray(),
              (std::vector<CCharacter*>{people[1], people[3], people[4], people[0]}));
    EXPECT_EQ(court.GetCourtierArray(), listed(court));

    heir->GetDemesne().AddCourtier(people[2]);
    heir->GetDemesne().InheritFrom(court, true);
    EXPECT_TRUE(court.GetCourtierArray().empty());
    EXPECT_EQ(heir->GetDemesne().GetCourtierArray(),
              (std::vector<CCharacter*>{people[2], people[1], people[3], people[4], people[0]}));
    EXPECT_EQ(heir->GetDemesne().GetCourtierArray(), listed(heir->GetDemesne()));

    const std::string text = WriteText([&](CWriter& writer) { writer.WriteRoot(heir->GetDemesne()); });
    CCharacter* reader = AddCharacter(3, "Reader");
    TextParser(text)->ReadObject(reader->GetDemesne());
    reader->GetDemesne().ResolveReferences(m_state->GetCharacterManager());
    EXPECT_EQ(reader->GetDemesne().GetCourtierArray(), listed(heir->GetDemesne()));

    heir->GetDemesne().Clear();
    EXPECT_TRUE(heir->GetDemesne().GetCourtierArray().empty());
}

TEST_F(DemesneTest, TheHeirTakesTheUnitsAndTheCourtUnlessUnitsAreKept) {
    CCharacter* dead = AddCharacter(1, "Dead");
    CCharacter* heir = AddCharacter(2, "Heir");
    CCharacter* page = AddCharacter(3, "Page");
    CCharacter* guest = AddCharacter(4, "Guest");
    page->SetEmployer(dead);
    page->SetHost(dead);
    guest->SetHost(dead);
    dead->GetDemesne().AddCourtier(page);
    dead->GetDemesne().AddCourtier(guest);
    dead->GetDemesne().AddCourtier(heir);
    CArmy kept, taken;
    dead->GetDemesne().AddUnit(&kept);

    heir->GetDemesne().InheritFrom(dead->GetDemesne(), true);
    EXPECT_EQ(kept.GetOwner(), dead);
    EXPECT_TRUE(dead->GetDemesne().GetUnits().Contains(&kept));
    EXPECT_EQ(page->GetEmployer(), heir);
    EXPECT_EQ(page->GetHost(), heir);
    // A guest keeps his employer; the heir himself no longer lives at a court.
    EXPECT_NE(guest->GetEmployer(), heir);
    EXPECT_EQ(guest->GetHost(), heir);
    EXPECT_FALSE(heir->GetHost()->IsValid());
    EXPECT_EQ(dead->GetDemesne().GetCourtiers().GetLiveCount(), 0);
    EXPECT_TRUE(heir->GetDemesne().GetCourtiers().Contains(page));
    EXPECT_FALSE(heir->GetDemesne().GetCourtiers().Contains(heir));

    dead->GetDemesne().AddUnit(&taken);
    heir->GetDemesne().InheritFrom(dead->GetDemesne(), false);
    EXPECT_EQ(kept.GetOwner(), heir);
    EXPECT_EQ(taken.GetOwner(), heir);
    EXPECT_EQ(dead->GetDemesne().GetUnits().GetLiveCount(), 0);
    EXPECT_EQ(heir->GetDemesne().GetUnits().GetLiveCount(), 2);
    heir->GetDemesne().RemoveUnit(&kept);
    heir->GetDemesne().RemoveUnit(&taken);
}

TEST_F(DemesneTest, TheStartOfAGameAppliesSeatsRebuildsRealmsAndLinesOfSuccession) {
    CCharacter* king = AddCharacter(1, "King");
    CCharacter* count = AddCharacter(2, "Count");
    CCharacter* son = AddCharacter(3, "Son");
    son->SetBirthDate(CDate("1580.1.1"));
    son->SetFather(king);
    king->InsertChildByBirthDate(son);
    CLandedTitle* kingdom = Title("k_kingdom", 4);
    CLandedTitle* home = Title("c_home", 2, 1);
    CLandedTitle* seat = Title("c_seat", 2, 2);
    CLandedTitle* county = Title("c_county", 2, 3);
    for (CLandedTitle* title : {kingdom, home, seat}) Give(title, king);
    Give(county, count);
    county->SetDeFactoLiege(kingdom);
    TextParser("capital=" + std::to_string(seat->GetIndex()) + "\n")->ReadObject(king->GetDemesne());

    m_state->SetRealmRebuildEnabled(false);
    m_state->UpdateRealms();
    EXPECT_TRUE(m_state->IsRealmRebuildEnabled());
    EXPECT_EQ(Ids(king->GetDemesne().GetProvinces()), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(king->GetDemesne().GetVassals(), (std::vector<CCharacter*>{count}));
    EXPECT_EQ(count->GetClan(), kingdom);
    EXPECT_EQ(kingdom->GetHeir(), son);
    EXPECT_EQ(king->GetHeir(), son);
    // The count has no family: his liege is his heir.
    EXPECT_EQ(county->GetHeir(), king);
}

}  // namespace
