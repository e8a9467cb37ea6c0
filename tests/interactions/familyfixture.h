// Test support for the family, court and plot interactions: a world of lords with their clans and
// courts, the opinion modifiers the answers give, and a reader of requirement lines.
#pragma once

#include <string>

#include "brennagardlib/core/stringutils.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/demesne.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace familytest {

class FamilyTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("break_betrothal = { opinion = -30 months = 60 }\n"
                        "vassal_seppuku_refused = { opinion = -40 months = 36 }\n"
                        "liege_seppuku_refused = { opinion = -40 months = 36 }\n"
                        "sent_gift = { opinion = 10 months = 12 }\n"
                        "received_gift = { opinion = 5 months = 12 }\n"));
    }

    // A living character of honour 50 born on the date (the world's date is 1600.1.1).
    CCharacter* Person(uint32_t id, const std::string& name, const char* born, bool female = false) {
        CCharacter* person = AddCharacter(id, name);
        person->SetBirthDate(CDate(born));
        person->SetFemale(female);
        person->SetHonor(CFixedPoint(50));
        person->UpdateAge();
        return person;
    }
    // A lord of forty holding a clan title of his own, at his own court.
    CCharacter* Lord(uint32_t id, const std::string& name, bool female = false) {
        CCharacter* lord = Person(id, name, "1560.1.1", female);
        AddClan("e_" + name, lord);
        lord->SetEmployer(lord);
        lord->SetHost(lord);
        return lord;
    }
    // A member of the lord's court; the child of the father when one is given.
    CCharacter* Member(CCharacter* lord, uint32_t id, const std::string& name, const char* born, bool female,
                       CCharacter* father) {
        CCharacter* member = Person(id, name, born, female);
        member->SetEmployer(lord);
        member->SetHost(lord);
        if (father) {
            member->SetFather(father);
            father->AddChild(member);
        }
        return member;
    }
    // The holder holds the county title ("c_<province>") of the map's province.
    static void County(CMap& map, int32_t province, CCharacter* holder) {
        CLandedTitle* title =
            GetTitleDatabase()->CreateLandedTitle("c_" + std::to_string(province), CLandedTitle::TIER_COUNT);
        map.GetProvince(province)->SetCountyTitle(title);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
    }
    // Whether the holder has the opinion modifier of the key towards the target.
    static bool HasModifier(const CCharacter* holder, const CCharacter* target, const char* key) {
        return holder->HasOpinionModifier(target, GetOpinionModifierDatabase()->GetModifier(key));
    }
    // The requirement lines of the interaction (new offer).
    static std::string Lines(const CCharacterInteraction& interaction) {
        std::string lines;
        std::string description;
        interaction.GetRequirementTexts(lines, true, description);
        return lines;
    }
    // Whether the lines hold the key with the met (or failed) mark.
    static bool HasLine(const std::string& lines, const std::string& key, bool met) {
        return lines.find(FormatConditionMark(met, "\xA7!") + key) != std::string::npos;
    }
};

}  // namespace familytest
