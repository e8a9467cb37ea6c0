// The colour rules of the map's colouring types for land provinces, and the colour table's fixed
// entries.
#include "source/mapgraphics/provincecoloring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/objectref.h"
#include "source/characters/demesne.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/mapgraphics/mapmodesubject.h"
#include "source/military/diplomaticrelation.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using gametest::GameWorldTest;

// Builds a small realm and checks which colour a province gets for each map type number. Most
// tests set the owner, the reference character or a province property and ask ColorLandProvince
// through the fixture's Color; the table tests load a small drawn map and look at the whole table
// from BuildColorTable. Colours are packed with alpha in the top byte, then red, green and blue,
// and compared as hex text. The reference character, the databases and the fog switch are shared
// static state, so whatever a test changes there has to be put back.
uint32_t Rgb(int r, int g, int b, int a = 255) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Comparing eight hex digits instead of a number makes a failed check show the four channels
// directly, alpha first.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A realm: the lord holds the empire (his clan), the count holds the county of the province under it,
// a second count holds another county under it; an allied and a hostile clan stand beside it.
class ProvinceColoringTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CModifierType::CreateAll();
        m_lord = AddCharacter(1, "Lord");
        m_count = AddCharacter(2, "Count");
        m_neighbour = AddCharacter(3, "Neighbour");
        m_ally = AddCharacter(4, "Ally");
        m_foe = AddCharacter(5, "Foe");
        m_empire = AddClan("e_lord", m_lord);
        m_empire->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
        // The county answers to the empire in fact but to the duchy by right. The two chains carry
        // different colours, so a type that followed the wrong one would show it.
        m_county = Grant("c_home", m_count, m_empire, CColor(0.5f, 1.0f, 0.0f, 1.0f));
        Grant("c_next", m_neighbour, m_empire, CColor(0.0f, 0.0f, 1.0f, 1.0f));
        m_duchy = GetTitleDatabase()->CreateLandedTitle("d_home", 3);
        m_duchy->SetColor(CColor(0.2f, 0.4f, 0.6f, 1.0f));
        m_duchy->AddDeJureVassal(m_county);
        m_lord->SetClan(m_empire);
        CLandedTitle* allied = AddClan("e_ally", m_ally);
        allied->SetColor(CColor(0.0f, 1.0f, 0.0f, 1.0f));
        AddClan("e_foe", m_foe);
        // The alliance and the war are set on the relation with the lord, who leads the clan.
        // Types that compare clans reach them through him.
        m_ally->GetOrCreateRelationWith(m_lord)->SetAlliance(true);
        CWar* war = AddWar("war", {GetTitleDatabase()->GetLandedTitle("e_foe")}, {m_empire});
        m_foe->GetOrCreateRelationWith(m_lord)->SetWar(war);
        m_province.SetCountyTitle(m_county);
    }
    void TearDown() override {
        // The reference character is static and would otherwise still point at a character of this
        // world when the next test runs.
        CProvinceColoring::SetReferenceCharacter(nullptr);
        // m_province is a member of the fixture and outlives TearDown, so it lets go of its title
        // before the base class takes the world down.
        m_province.SetCountyTitle(nullptr);
        // Entries read by one test, such as trade_post and yamabito, would stay in these
        // singletons for the next one.
        CStaticModifierManager::DestroyInstance();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        GameWorldTest::TearDown();
    }
    // Makes a title of tier 2 and ties it up from both sides: the title knows its holder and the
    // holder's demesne lists the title. The holder also joins the clan of the liege, which is how
    // the count and the neighbour end up in the lord's clan.
    CLandedTitle* Grant(const std::string& key, CCharacter* holder, CLandedTitle* liege,
                        const CColor& color) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, 2);
        title->AssignHolder(holder);
        title->SetColor(color);
        holder->GetDemesne().AddTitle(title);
        title->SetDeFactoLiege(liege);
        holder->SetClan(liege);
        return title;
    }
    // The colour of the province in the type, or 0 when the type has no rule.
    uint32_t Color(int32_t type, CMapModeSubject* subject = nullptr) {
        uint32_t argb = 0;
        // 0 can stand for "no rule" because none of the colours expected through this helper is 0;
        // even the fully transparent red keeps its red byte.
        return CProvinceColoring::ColorLandProvince(m_province, type, subject, argb) ? argb : 0;
    }
    // Only the holder of the county title changes. Demesnes and clans stay as SetUp made them, so
    // each character keeps his own primary title and clan whoever owns the province.
    void SetOwner(CCharacter* owner) { m_county->AssignHolder(owner); }

    CCharacter* m_lord = nullptr;
    CCharacter* m_count = nullptr;
    CCharacter* m_neighbour = nullptr;
    CCharacter* m_ally = nullptr;
    CCharacter* m_foe = nullptr;
    CLandedTitle* m_empire = nullptr;
    CLandedTitle* m_county = nullptr;
    CLandedTitle* m_duchy = nullptr;
    CProvince m_province{1};
};

TEST_F(ProvinceColoringTest, TitleColoursFollowOwnerClanAndDeJureChain) {
    // The clan colours below rest on this: Grant put the count into e_lord, whose holder is the
    // lord.
    ASSERT_EQ(m_lord, m_count->GetClanLeader());
    // Colour parts are cut, not rounded, when turned into bytes: the county's 0.5 x 255 = 127.5
    // becomes 127, and the duchy's 0.2, 0.4 and 0.6 become 51, 102 and 153.
    const struct {
        int32_t type;
        uint32_t expected;
    } cases[] = {
        {1, Rgb(255, 0, 0)},                              // the clan of the owner's clan leader
        {3, Rgb(51, 102, 153)},                           // top de jure title of the county
        {12, Rgb(51, 102, 153)}, {8, Rgb(255, 0, 0)},     // the clan leader's primary title
        {16, Rgb(255, 0, 0)},    {10, Rgb(127, 255, 0)},  // the owner's primary title
        {11, Rgb(51, 102, 153)},                          // the county's de jure liege
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(c.expected), Hex(Color(c.type))) << "type " << c.type;
}

TEST_F(ProvinceColoringTest, RelativeTypesCompareTheOwnerWithTheReferenceCharacter) {
    // For type 2 the vassal row takes the county's colour (0.5, 1, 0) x 140 = (70, 140, 0). The
    // row without a reference uses the other formula: (0.5, 1, 0) x 60 + 170 = (200, 230, 170).
    const struct {
        CCharacter* owner;
        CCharacter* reference;
        int32_t type;
        uint32_t expected;
    } cases[] = {
        {m_count, nullptr, 4, Rgb(255, 255, 255)},  // no reference character
        {m_count, m_count, 4, Rgb(0, 127, 0)},
        {m_lord, m_count, 19, Rgb(76, 255, 76)},      // the owner is the reference's liege
        {m_count, m_neighbour, 4, Rgb(25, 178, 25)},  // same clan
        {m_ally, m_lord, 4, Rgb(25, 153, 102)},       // allied clans
        {m_foe, m_lord, 4, Rgb(102, 0, 0)},           // clans at war
        {m_count, m_count, 2, Rgb(5, 255, 5)},
        {m_count, m_lord, 2, Rgb(70, 140, 0)},    // a vassal: c x 140 of his primary title
        {m_ally, m_lord, 2, Rgb(170, 230, 170)},  // no vassal: c x 60 + 170
        {m_count, nullptr, 2, Rgb(200, 230, 170)},
    };
    for (const auto& c : cases) {
        SetOwner(c.owner);
        // Set on every row, null included, because the value is static and would carry over from
        // the row before.
        CProvinceColoring::SetReferenceCharacter(c.reference);
        EXPECT_EQ(Hex(c.expected), Hex(Color(c.type)))
            << "type " << c.type << " owner " << c.owner->GetName() << " reference "
            << (c.reference ? c.reference->GetName() : "none");
    }
}

TEST_F(ProvinceColoringTest, PlayerTypesAskWhetherTheOwnerServesThePlayer) {
    GetGameState()->SetLocalPlayerCharacter(CObjectRef(m_lord));
    const uint32_t light = Rgb(230, 230, 230);
    const uint32_t green = Rgb(25, 180, 25);
    // Type 13 sets the player's own land apart from all other rows, type 14 does so for his
    // vassal, and type 15 is type 14 with the two colours swapped.
    const struct {
        CCharacter* owner;
        uint32_t type13, type14, type15;
    } cases[] = {
        {m_lord, light, light, green},
        {m_count, green, green, light},
        {m_ally, green, light, green},
    };
    for (const auto& c : cases) {
        SetOwner(c.owner);
        EXPECT_EQ(Hex(c.type13), Hex(Color(13))) << c.owner->GetName();
        EXPECT_EQ(Hex(c.type14), Hex(Color(14))) << c.owner->GetName();
        EXPECT_EQ(Hex(c.type15), Hex(Color(15))) << c.owner->GetName();
    }
}

TEST_F(ProvinceColoringTest, FaithRevoltAndCultureTypesReadTheProvince) {
    // The modifier has to be known by name before AddTimedModifier can put it on the province
    // further down.
    CStaticModifierManager::GetInstance()->Read(*TextParser("trade_post = { tax_income = 1 }\n"));
    CCultureDatabase::GetInstance()->Read(
        *TextParser("isles = { yamabito = { color = { 0.2 0.4 1.0 } } }\n"));
    m_count->SetReligiousFaction(1);
    EXPECT_EQ(Hex(Rgb(255, 0, 0)), Hex(Color(6)));
    m_province.SetWesternFlag(true);
    EXPECT_EQ(Hex(Rgb(255, 0, 0, 172)), Hex(Color(6)));
    // The western flag is still set here, so the result shows that the trade post's alpha of 0
    // wins over the flag's 172.
    ASSERT_TRUE(m_province.AddTimedModifier("trade_post", CDate("1600.1.1"), -1, false));
    EXPECT_EQ(Hex(Rgb(255, 0, 0, 0)), Hex(Color(6)));

    // A risk of 0 has a green of its own. The other rows fit 100 plus and minus raw / 100: 1500
    // gives 115 and 85, while 20000 gives 300 and -100, held to 255 and 0.
    const struct {
        int32_t raw;
        uint32_t expected;
    } risks[] = {{0, Rgb(120, 255, 120)}, {1500, Rgb(115, 85, 85)}, {20000, Rgb(255, 0, 0)}};
    for (const auto& c : risks) {
        m_province.SetRevoltRisk(CFixedPoint::FromRaw(c.raw));
        EXPECT_EQ(Hex(c.expected), Hex(Color(7))) << c.raw;
    }
    // The revolt risk is still 20000 from the last row, so blue shows that a rebel owner goes
    // before the risk.
    m_count->SetRebel(true);
    EXPECT_EQ(Hex(Rgb(20, 20, 255)), Hex(Color(7)));

    m_province.SetCulture(CCultureDatabase::GetInstance()->FindCulture("yamabito"));
    EXPECT_EQ(Hex(Rgb(51, 102, 255)), Hex(Color(9)));
}

// Writes the bytes in the order blue, green, red, and puts the province id into green. A test can
// then read from the colour which province was asked about: id 5 gives Rgb(7, 5, 200).
class CBlueSubject : public CMapModeSubject {
public:
    void ColorProvince(const CProvince& province, uint8_t* bgr) override {
        bgr[0] = 200;
        bgr[1] = static_cast<uint8_t>(province.GetId());
        bgr[2] = 7;
    }
};

// Without an owner, title, culture, reference, subject or flags every type still answers a colour or
// leaves the province to the none entry; nothing dereferences a missing object.
TEST_F(ProvinceColoringTest, AProvinceWithoutOwnerStillGetsAColourInEveryType) {
    CProvince bare(2);
    // The range runs past both ends of the types that answer, 1 to 19, to cover unknown numbers as
    // well.
    for (int32_t type = -1; type <= 25; ++type) {
        uint32_t argb = 0;
        const bool coloured = CProvinceColoring::ColorLandProvince(bare, type, nullptr, argb);
        // Type 18 takes its colour from the subject, and null is passed here, so it answers false;
        // with a subject it succeeds below. Type 17 gives no colour either.
        const bool expected = type >= 1 && type <= 19 && type != 17 && type != 18;
        EXPECT_EQ(expected, coloured) << type;
    }
    CBlueSubject subject;
    uint32_t argb = 0;
    ASSERT_TRUE(CProvinceColoring::ColorLandProvince(bare, 18, &subject, argb));
    EXPECT_EQ(Hex(Rgb(7, 2, 200)), Hex(argb));
}

TEST(ProvinceColoringOpinionTest, OpinionColoursRunFromRedThroughBlueToGreen) {
    // Blue is full only at 0, drops to 100 at 10 points either way and to 10 at the ends. Below
    // zero red climbs from 80 to 250 with green at 10; above zero green climbs from 105 to 250
    // with red at 30.
    const struct {
        int32_t opinion;
        uint32_t expected;
    } cases[] = {
        {-100, Rgb(250, 10, 10)}, {-10, Rgb(80, 10, 100)}, {0, Rgb(50, 50, 255)},
        {10, Rgb(30, 105, 100)},  {100, Rgb(30, 250, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.expected), Hex(CProvinceColoring::ColorOfOpinion(c.opinion))) << c.opinion;
}

TEST(ProvinceColoringTableTest, TableHasBlackFirstGreyLastAndSeaInLightBlue) {
    maptest::CMapFolder folder("provincecoloring_table");
    folder.DrawProvinces({"1267"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    CBlueSubject subject;
    const std::vector<uint32_t> table = CProvinceColoring::BuildColorTable(*map, 18, &subject);
    // Eight entries for the ids 0 to 7 plus the none entry at the end. Province 5 has its entry
    // although the drawn row "1267" leaves it out.
    ASSERT_EQ(9u, table.size());
    EXPECT_EQ(Hex(Rgb(0, 0, 0)), Hex(table[0]));
    EXPECT_EQ(Hex(Rgb(7, 1, 200)), Hex(table[1]));
    EXPECT_EQ(Hex(Rgb(7, 5, 200)), Hex(table[5]));
    // The subject would have given Rgb(7, 6, 200), so the light blue shows that sea provinces are
    // not put to it.
    EXPECT_EQ(Hex(Rgb(170, 200, 230)), Hex(table[6]));
    EXPECT_EQ(Hex(Rgb(170, 200, 230)), Hex(table[7]));
    EXPECT_EQ(Hex(Rgb(127, 127, 127)), Hex(table[8]));
    // Without a subject the land keeps the none entry's grey.
    EXPECT_EQ(Hex(Rgb(127, 127, 127)), Hex(CProvinceColoring::BuildColorTable(*map, 18, nullptr)[1]));
}

TEST(ProvinceColoringTableTest, ALandProvinceInTheFogIsDrawnAtHalfItsBrightness) {
    maptest::CMapFolder folder("provincecoloring_fog");
    folder.DrawProvinces({"1267"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    CBlueSubject subject;
    map->GetProvince(1)->SetFogOfWar(true);
    map->GetProvince(6)->SetFogOfWar(true);
    const std::vector<uint32_t> table = CProvinceColoring::BuildColorTable(*map, 18, &subject);
    // Each channel is halved as an integer, and the remainder is lost: 7 becomes 3, 1 becomes 0
    // and 200 becomes 100.
    EXPECT_EQ(Hex(Rgb(3, 0, 100)), Hex(table[1]));
    EXPECT_EQ(Hex(Rgb(7, 5, 200)), Hex(table[5])) << "a province in sight keeps its colour";
    EXPECT_EQ(Hex(Rgb(170, 200, 230)), Hex(table[6])) << "the sea is not fogged";
    // With the fog switched off (the console's "debug fow") every province shows its colour.
    CProvince::SetFogOfWarEnabled(false);
    // Province 1 still has its own fog flag set; the global switch alone brings its full colour
    // back.
    EXPECT_EQ(Hex(Rgb(7, 1, 200)), Hex(CProvinceColoring::BuildColorTable(*map, 18, &subject)[1]));
    // The switch belongs to the class, not to this map, so leaving it off would change later
    // tests.
    CProvince::SetFogOfWarEnabled(true);
    map->GetProvince(1)->SetFogOfWar(false);
    map->GetProvince(6)->SetFogOfWar(false);
}

}  // namespace
