// CDefines: the game's positional rule constants ("defines.txt") and the time span of a game.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

// The one defines object. "defines.txt" holds four blocks of numbers (character, economy, military
// and diplomacy), read into tables of fixed sizes that the rules consult by position, and the start
// and end dates of a game. The named constants of "defines.lua" are program-wide variables of their
// own (luadefines.h); ReadLua fills them.
class CDefines : public CDefinitionReader {
public:
    // Sizes of the four tables; reading never changes them.
    static constexpr int CHARACTER_VALUE_COUNT = 20;
    static constexpr int ECONOMY_VALUE_COUNT = 3;
    static constexpr int MILITARY_VALUE_COUNT = 22;
    static constexpr int DIPLOMACY_VALUE_COUNT = 5;

    // Positions of the character table that the rules consult.
    enum ECharacterValue {
        CHARACTER_ADULT_AGE = 0,               // years; whole part taken (14)
        CHARACTER_MAX_PREGNANCY_AGE = 1,       // years; whole part taken (45)
        CHARACTER_MONTHS_BETWEEN_CHILDREN = 2  // months after the last birth (1)
    };
    // Positions of the military table that the rules consult.
    enum EMilitaryValue {
        MILITARY_COMBAT_FACTOR_A = 1,       // combat day factor (0.100)
        MILITARY_COMBAT_FACTOR_B = 2,       // combat day factor (0.010)
        MILITARY_COMBAT_ROLL_OFFSET = 3,    // whole offset of a combat day's roll (4)
        MILITARY_REINFORCE_RATE = 5,        // monthly reinforcement of a retinue regiment (0.050)
        MILITARY_FRONTAGE_SLOT_VALUE = 11,  // value per frontage slot of a combat step (1)
        MILITARY_ARMY_SPEED = 20  // an army's movement progress per day (1; the sample data sets 10)
    };
    // Positions of the diplomacy table that the rules consult.
    enum EDiplomacyValue {
        DIPLOMACY_DECLARE_WAR_RELATION_D = 1,  // relation change of option D (-200)
        DIPLOMACY_DECLARE_WAR_RELATION_C = 2   // relation change of option C (-100)
    };

    // Every position 0, then the defaults; both dates year 1, January 1.
    CDefines();
    ~CDefines() override;

    // The one instance, made with the defaults on first call.
    static CDefines* GetInstance();
    // Deletes the instance; a later GetInstance makes a fresh one with the defaults.
    static void DestroyInstance();

    // Reads the defines file at the path (a text script). A file that cannot be opened raises
    // CFileException ("Could not open file: " and the path) and changes nothing.
    void Read(std::string path);
    // The base class's reading loop over a parser.
    using CDefinitionReader::Read;

    // The keys character, economy, military, diplomacy (lists of numbers), start_date and end_date
    // ("year.month.day"); other keys are passed over without a message.
    void ReadField(CParser& parser, int keyId) override;
    // Nothing.
    void PostRead() override;

    // Runs the Lua defines file ("//defines.lua" in the "common" data directory) and copies the
    // values it sets into the named constants of luadefines.h. A file that cannot be opened raises
    // CFileException.
    static void ReadLua();
    // The same for the Lua defines file at the given path.
    static void ReadLuaFile(const std::string& path);

    // A position of a table (callers pass positions inside the table sizes).
    CFixedPoint GetCharacterValue(int index) const { return m_character[static_cast<size_t>(index)]; }
    CFixedPoint GetEconomyValue(int index) const { return m_economy[static_cast<size_t>(index)]; }
    CFixedPoint GetMilitaryValue(int index) const { return m_military[static_cast<size_t>(index)]; }
    CFixedPoint GetDiplomacyValue(int index) const { return m_diplomacy[static_cast<size_t>(index)]; }
    // The game's start and end dates.
    const CDate& GetStartDate() const { return m_startDate; }
    const CDate& GetEndDate() const { return m_endDate; }

private:
    CDate m_startDate;
    CDate m_endDate;
    std::vector<CFixedPoint> m_character;
    std::vector<CFixedPoint> m_economy;
    std::vector<CFixedPoint> m_military;
    std::vector<CFixedPoint> m_diplomacy;
};
