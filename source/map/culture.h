// CCulture: a people's naming rules, colour, look and clan names, read from a culture group's block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/mapgraphics/mapgraphicstypes.h"

class CCultureGroup;
class CParser;
struct SRecordTable;

// A culture of a culture group: its key and localised name, the naming rules of its people (name
// lists, patronyms, dynasty prefixes and suffixes, the chances of naming a child after a relative), a
// colour, a graphical culture, an optional static modifier (by name) and its clan names. Cultures are
// static data: they are read once and never written.
class CCulture : public CPersistent {
public:
    // Finds a graphical culture type by name, null when there is none.
    typedef const CGraphicalCultureType* (*GraphicalCultureTypeFinder)(const std::string& name);
    // The look a culture has when its block names none.
    static constexpr const char* DEFAULT_GRAPHICAL_CULTURE = "japanesegfx";
    // The names given when a culture has no names of that sex.
    static constexpr const char* FALLBACK_MALE_NAME = "Taro";
    static constexpr const char* FALLBACK_FEMALE_NAME = "Hana";

    // Installs the lookup of graphical culture types (the registry of those types does so while it
    // exists); without one, no culture has a graphical culture type, only its name.
    static void SetGraphicalCultureTypeFinder(GraphicalCultureTypeFinder finder);

    // A culture of the group (which may be null) with the key; its name is the key's localised text.
    CCulture(CCultureGroup* group, const std::string& key);
    ~CCulture() override;

    // The keys of the block that read a value into a member as it stands, with the ranges of the numbers.
    static SRecordTable Table();
    // Reads one key of the culture's block; keys it does not know are ignored without a message.
    void ReadField(CParser& parser, int keyId) override;
    // Does nothing.
    void PostRead() override;
    // True; false for the null culture.
    virtual bool IsValid() const;

    // The key, as the registry of cultures finds it by.
    const std::string& GetName() const { return m_key; }
    const std::string& GetKey() const { return m_key; }
    // The keyword id of the key (a dynamic token when the key is no keyword).
    int32_t GetTokenId() const { return m_tokenId; }
    // The localised text of the key.
    const std::string& GetLocalisedName() const { return m_name; }
    CCultureGroup* GetGroup() const { return m_group; }
    const CColor& GetColor() const { return m_color; }
    // The graphical culture type of the culture, null when none was found by its name.
    const CGraphicalCultureType* GetGraphicalCulture() const { return m_graphicalCulture; }
    // The name of the graphical culture ("japanesegfx" unless the block named a known type).
    const std::string& GetGraphicalCultureName() const { return m_graphicalCultureName; }
    // The name of the culture's static modifier; empty when it has none.
    const std::string& GetModifierName() const { return m_modifierName; }
    const std::vector<std::string>& GetMaleNames() const { return m_maleNames; }
    const std::vector<std::string>& GetFemaleNames() const { return m_femaleNames; }
    // Male name n modulo the count (n is not negative), or the fallback male name when there is none.
    const std::string& GetMaleName(int32_t n) const;
    // Female name n modulo the count, or the fallback female name when there is none.
    const std::string& GetFemaleName(int32_t n) const;
    bool IsPrefix() const { return m_prefix; }
    const std::string& GetMalePatronym() const { return m_malePatronym; }
    const std::string& GetFemalePatronym() const { return m_femalePatronym; }
    const std::string& GetFromDynastyPrefix() const { return m_fromDynastyPrefix; }
    const std::string& GetFromDynastySuffix() const { return m_fromDynastySuffix; }
    const std::string& GetBastardDynastyPrefix() const { return m_bastardDynastyPrefix; }
    int32_t GetPaternalGrandfatherNameChance() const { return m_paternalGrandfatherNameChance; }
    int32_t GetMaternalGrandfatherNameChance() const { return m_maternalGrandfatherNameChance; }
    int32_t GetFatherNameChance() const { return m_fatherNameChance; }
    int32_t GetPaternalGrandmotherNameChance() const { return m_paternalGrandmotherNameChance; }
    int32_t GetMaternalGrandmotherNameChance() const { return m_maternalGrandmotherNameChance; }
    int32_t GetMotherNameChance() const { return m_motherNameChance; }
    const std::string& GetGraphicalUnitCulture() const { return m_graphicalUnitCulture; }
    // The clan names in the order read from `clans`.
    const CStringList& GetClanNames() const { return m_clans; }

private:
    void ReadGraphicalCulture(CParser& parser);

    int32_t m_tokenId;
    std::string m_key;
    std::string m_name;
    CCultureGroup* m_group;
    CColor m_color;
    const CGraphicalCultureType* m_graphicalCulture = nullptr;
    std::string m_graphicalCultureName;
    std::string m_modifierName;
    std::vector<std::string> m_maleNames;
    std::vector<std::string> m_femaleNames;
    bool m_prefix = false;
    std::string m_malePatronym;
    std::string m_femalePatronym;
    std::string m_fromDynastyPrefix;
    std::string m_fromDynastySuffix;
    std::string m_bastardDynastyPrefix;
    int32_t m_paternalGrandfatherNameChance = 30;
    int32_t m_maternalGrandfatherNameChance = 10;
    int32_t m_fatherNameChance = 5;
    int32_t m_paternalGrandmotherNameChance = 10;
    int32_t m_maternalGrandmotherNameChance = 30;
    int32_t m_motherNameChance = 5;
    std::string m_graphicalUnitCulture;
    CStringList m_clans;
};

// The culture "noculture" that stands for none (a province or person without culture).
class CNullCulture : public CCulture {
public:
    explicit CNullCulture(CCultureGroup* group);
    bool IsValid() const override;
};
