// Tests of character creation: every draw of the shared generator in its order and with its tags, what
// each draw decides, the mended empty trait lists, and naming.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/characters/charactermanager.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/titles/dynasty.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/worldfixture.h"

namespace {

const std::string DATA = std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/";

struct SDraw {
    int32_t m_site;
    int32_t m_value;
};

class CharacterCreationTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CCultureDatabase::GetInstance()->ReadFile(DATA + "cultures.txt");
        m_dynasty = new CDynasty("Oda", nullptr, false);
        m_dynasty->SetId(CId(46, 3));
        // The draws are read back from the random log (on for the rest of this test process only).
        EnableRandomLog();
        SetGameRandomSeed(20260);
        ResetGameRandom();
    }
    void TearDown() override {
        delete m_dynasty;
        CCultureDatabase::DestroyInstance();
        WorldTest::TearDown();
    }

    void ReadTraits(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text);
        GetTraitDatabase()->ReadTraitsFile(*parser);
    }
    void ReadSampleTraits() {
        std::ifstream file(DATA + "traits.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        ReadTraits(text.str());
    }

    CCharacter* Create(bool female, int32_t age, bool priest) {
        m_log.clear();
        return m_state->GetCharacterManager().CreateCharacter(
            GetNullCharacter(), CCultureDatabase::GetInstance()->FindCulture("Japanese"), female, m_dynasty,
            nullptr, age, priest);
    }

    CDynasty* m_dynasty = nullptr;

    // The shared draws logged since the last Create, in order.
    std::vector<SDraw> Draws() const {
        std::vector<SDraw> draws;
        for (const std::string& text : TextsOfCategory(m_log, LOGCAT_RANDOM)) {
            SDraw draw{};
            int32_t detail = 0;
            if (std::sscanf(text.c_str(), ":%d %d %d", &draw.m_site, &detail, &draw.m_value) == 3)
                draws.push_back(draw);
        }
        return draws;
    }
};

// Walks the logged draws the way creation must have made them and checks what each one decided.
class CDrawWalk {
public:
    explicit CDrawWalk(std::vector<SDraw> draws) : m_draws(std::move(draws)) {}
    // The next draw; its site must be the one given.
    int32_t Next(int32_t site) {
        if (m_next >= m_draws.size()) {
            ADD_FAILURE() << "fewer draws than expected";
            return 0;
        }
        EXPECT_EQ(m_draws[m_next].m_site, site) << "draw " << m_next;
        return m_draws[m_next++].m_value;
    }
    // A trait roll of the list: the trait it picks, or null.
    const CTrait* Roll(const std::vector<CTrait*>& list, int32_t chance) {
        if (Next(52) % chance != 0) return nullptr;
        return list[static_cast<size_t>(Next(52)) % list.size()];
    }
    bool AllUsed() const { return m_next == m_draws.size(); }

private:
    std::vector<SDraw> m_draws;
    size_t m_next = 0;
};

bool Holds(const CCharacter* character, const CTrait* trait) {
    for (const CTrait* held : character->GetTraits()) {
        if (held == trait) return true;
    }
    return false;
}

TEST_F(CharacterCreationTest, AnAdultIsDrawnInTheFixedOrder) {
    ReadSampleTraits();
    const CTraitDatabase* traits = GetTraitDatabase();
    for (bool female : {false, true}) {
        const CCharacter* character = Create(female, 30, true);
        CDrawWalk walk(Draws());
        const int32_t today = m_state->GetDate().GetRaw();
        EXPECT_EQ(character->GetBirthDate().GetRaw(), today - 30 * 8760 - (walk.Next(52) % 366) * 24);
        int32_t base[3];
        base[CAttributes::MARTIAL] = walk.Next(52) % 3;
        base[CAttributes::DIPLOMACY] = walk.Next(52) % 3;
        base[CAttributes::INTRIGUE] = walk.Next(52) % 3;
        // One growth step a year of childhood, the attribute draw first; a character without father
        // and without snapshot weighs every attribute alike, as this probe does.
        CCharacter probe;
        for (int32_t a = 0; a < 3; ++a) probe.SetAttribute(a, base[a]);
        for (int32_t i = 0; i < CCharacter::GetAdultAge(); ++i) {
            const int32_t attributeDraw = walk.Next(52);
            probe.GrowAttribute(attributeDraw, walk.Next(52));
        }
        // The low attributes take one draw each but the first; the bases are at least 0 and the
        // modifiers still empty, so the draws change nothing.
        int32_t low = 0;
        for (int32_t a = 0; a < 3; ++a) low += probe.GetAttributes().GetBase(a) < 3 ? 1 : 0;
        for (int32_t i = 1; i < low; ++i) walk.Next(52);
        for (int32_t a = 0; a < 3; ++a)
            EXPECT_EQ(character->GetAttributes().GetBase(a), probe.GetAttributes().GetBase(a));
        const int32_t f1 = walk.Next(37);
        const int32_t f2 = walk.Next(37);
        EXPECT_EQ(character->GetBaseFertility().GetRaw(), 400 + 100 * (f1 % 4 + f2 % 4));
        EXPECT_EQ(character->GetBaseHealth(), CFixedPoint(3 + walk.Next(52) % 7));
        // The traits he must hold: each pick added unless held or an opposite of one held.
        std::vector<const CTrait*> expected;
        auto gain = [&expected](const CTrait* trait) {
            if (!trait) return;
            for (const CTrait* held : expected) {
                if (held == trait || held->IsOppositeOf(trait)) return;
            }
            expected.push_back(trait);
        };
        expected.push_back(traits->GetPriestTraits()[static_cast<size_t>(walk.Next(52)) % 1]);
        for (int32_t i = 0; i < 4; ++i) gain(walk.Roll(traits->GetPersonalityTraits(), 4));
        gain(walk.Roll(traits->GetLifestyleTraits(), 3));
        gain(walk.Roll(traits->GetCongenitalTraits(), 4));
        const CTrait* health = walk.Roll(traits->GetHealthTraits(), 5);
        // Under 61 an incapacitating health trait is not given.
        if (health && !health->IsIncapacitating()) gain(health);
        const std::vector<CTrait*>& education = traits->GetEducationTraits();
        gain(education[1 + static_cast<size_t>(walk.Next(52)) % (education.size() - 1)]);
        EXPECT_EQ(character->GetTraits().size(), expected.size());
        for (const CTrait* trait : expected) {
            EXPECT_TRUE(Holds(character, trait)) << trait->GetKey();
        }
        // No father: the family chance draw, then the culture's list.
        walk.Next(38);
        const CCulture* japanese = CCultureDatabase::GetInstance()->FindCulture("Japanese");
        const int32_t name = walk.Next(38);
        EXPECT_EQ(character->GetDisplayName(),
                  female ? japanese->GetFemaleName(name) : japanese->GetMaleName(name));
        walk.Next(52);  // the appearance code's seed
        EXPECT_TRUE(walk.AllUsed());
        EXPECT_EQ(character->IsFemale(), female);
        EXPECT_EQ(character->GetCulture(), japanese);
        EXPECT_EQ(character->GetDynastyId(), CId(46, 3));
        EXPECT_EQ(character->GetHonor(), NDefines::NCharacter::START_HONOR);
    }
}

TEST_F(CharacterCreationTest, TheNewCharacterJoinsHisDynastyAndTakesItsRebelMark) {
    CCharacter* first = Create(false, 30, false);
    EXPECT_EQ(first->GetDynasty(), m_dynasty);
    EXPECT_FALSE(first->IsRebel());
    m_dynasty->SetRebel(true);
    CCharacter* second = Create(true, 20, false);
    EXPECT_TRUE(second->IsRebel());
    EXPECT_EQ(m_dynasty->GetLivingList(), (std::vector<CCharacter*>{first, second}));
    EXPECT_TRUE(m_dynasty->GetDeadList().empty());
    // Without a dynasty he has the null dynasty, and no list holds him.
    CCharacter* loner = m_state->GetCharacterManager().CreateCharacter(GetNullCharacter(), nullptr, false,
                                                                       nullptr, nullptr, 30, false);
    EXPECT_FALSE(loner->GetDynasty()->IsValid());
    EXPECT_FALSE(loner->IsRebel());
    EXPECT_EQ(m_dynasty->GetLivingList().size(), 2u);
}

TEST_F(CharacterCreationTest, BirthDatesAndChildRolls) {
    ReadSampleTraits();
    const int32_t today = m_state->GetDate().GetRaw();
    for (int32_t i = 0; i < 20; ++i) {
        // A random age: 23..42 years for a man, then up to 364 days later.
        const CCharacter* man = Create(false, -1, false);
        const int32_t hours = today - man->GetBirthDate().GetRaw();
        EXPECT_GT(hours, 23 * 8760 - 365 * 24);
        EXPECT_LE(hours, 42 * 8760);
        const CCharacter* woman = Create(true, -1, false);
        EXPECT_LE(today - woman->GetBirthDate().GetRaw(), 31 * 8760);
        EXPECT_GT(today - woman->GetBirthDate().GetRaw(), 16 * 8760 - 365 * 24);
    }
    // A child of 0 years: born within the last 365 days; one personality roll, no lifestyle, health or
    // education roll; growth draws none.
    const CCharacter* child = Create(false, 0, false);
    EXPECT_GE(child->GetBirthDate().GetRaw(), today - 365 * 24);
    EXPECT_LE(child->GetBirthDate().GetRaw(), today);
    CDrawWalk walk(Draws());
    // Birth, three attributes, two low-attribute draws, two of fertility, health.
    for (int32_t i = 0; i < 9; ++i) walk.Next(i == 6 || i == 7 ? 37 : 52);
    walk.Roll(GetTraitDatabase()->GetPersonalityTraits(), 4);
    walk.Roll(GetTraitDatabase()->GetCongenitalTraits(), 4);
    walk.Next(38);
    walk.Next(38);
    walk.Next(52);
    EXPECT_TRUE(walk.AllUsed());
    EXPECT_FALSE(child->HasEducationTrait());
}

TEST_F(CharacterCreationTest, EmptyTraitListsDrawAndAddNothing) {
    // Mended: the picks divided by the list sizes. With no traits at all, and with a single education
    // trait, creation makes only the draws that need no trait.
    const char* const files[] = {"", "untaught = { education = yes }\n"};
    for (const char* file : files) {
        ReadTraits(file);
        const CCharacter* character = Create(false, 30, true);
        EXPECT_TRUE(character->GetTraits().empty()) << file;
        // Birth, 3 attributes, 2 a year of growth, one for each low attribute but the first, 2
        // fertility, health, 2 names, appearance.
        size_t low = 0;
        for (int32_t a = 0; a < 3; ++a) low += character->GetAttributes().GetBase(a) < 3 ? 1 : 0;
        const size_t lowDraws = low > 0 ? low - 1 : 0;
        EXPECT_EQ(Draws().size(), 1u + 3 + 2 * CCharacter::GetAdultAge() + lowDraws + 2 + 1 + 2 + 1) << file;
    }
}

TEST_F(CharacterCreationTest, NamesComeFromTheFamilyWhenUnique) {
    ReadSampleTraits();
    CCharacter* grandfather = AddCharacter(101, "Kagetora");
    CCharacter* father = AddCharacter(102, "Takeshi");
    father->SetFather(grandfather);
    grandfather->InsertChildByBirthDate(father);
    CCharacter* son = AddCharacter(103, "");
    son->SetFather(father);
    son->SetMother(GetNullCharacter());
    son->SetCulture(CCultureDatabase::GetInstance()->FindCulture("Japanese"));
    EXPECT_TRUE(son->IsNameUnique("Kagetora"));
    CCharacter* brother = AddCharacter(104, "Kagetora");
    father->InsertChildByBirthDate(brother);
    father->InsertChildByBirthDate(son);
    EXPECT_FALSE(son->IsNameUnique("Kagetora"));
    EXPECT_TRUE(son->IsNameUnique("Takeshi"));
    // A cousin through another son of the grandfather.
    CCharacter* uncle = AddCharacter(105, "Sadamori");
    grandfather->InsertChildByBirthDate(uncle);
    CCharacter* cousin = AddCharacter(106, "Masanori");
    uncle->InsertChildByBirthDate(cousin);
    EXPECT_FALSE(son->IsNameUnique("Masanori"));
    // Japanese: paternal grandfather 25 %, maternal grandfather 10 %, father 10 %: a draw below 25 names
    // the son after the grandfather, unless a brother bears the name already.
    int32_t grandfatherNames = 0;
    for (int32_t i = 0; i < 40; ++i) {
        m_log.clear();
        const std::string name = son->ChooseName();
        const std::vector<SDraw> draws = Draws();
        ASSERT_FALSE(draws.empty());
        const int32_t c = draws[0].m_value % 100;
        if (c >= 35 && c < 45) {
            EXPECT_EQ(name, "Takeshi");
            EXPECT_EQ(draws.size(), 1u);
        }
        if (name == "Kagetora" && draws.size() == 1) ++grandfatherNames;
    }
    EXPECT_EQ(grandfatherNames, 0);
}

}  // namespace
