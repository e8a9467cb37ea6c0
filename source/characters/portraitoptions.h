// CPortraitOptions: for each portrait properties position, the weighted options a character's value
// at that position is drawn from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEventScope;
class CMeanTimeToHappen;
class CParser;

// Six option lists, one for each properties position; an option is a weight block evaluated in a
// character scope, and its number is its index in the list. Read once, then fixed.
class CPortraitOptions {
public:
    static constexpr int32_t POSITION_COUNT = 6;

    CPortraitOptions();
    ~CPortraitOptions();
    CPortraitOptions(const CPortraitOptions&) = delete;
    CPortraitOptions& operator=(const CPortraitOptions&) = delete;

    // Empties every list, then reads the file; a file that cannot be opened is logged and leaves every
    // position without options.
    void ReadFile(const std::string& path);
    // Empties every list, then reads the statements: each key a position number, its block of option
    // statements, each key an option number and its value a weight block. A position or option that
    // names nothing (a position outside 0 to 5, a negative option, a key that is not a number, a value
    // that is not a block) is logged with file and line and skipped whole.
    void Read(CParser& parser);

    // Whether the position has options (false for a position outside 0 to 5).
    bool Has(int32_t position) const;
    // The number of options of the position.
    int32_t GetCount(int32_t position) const;
    // The option number picked for the position: every option weighed in the scope, then one draw of
    // the scope's generator picks among the weights above 0 (any option by the draw when none is).
    int32_t Pick(int32_t position, CEventScope& scope) const;

private:
    typedef std::vector<std::unique_ptr<CMeanTimeToHappen>> Options;

    void ReadPosition(CParser& parser, Options& options);

    std::vector<Options> m_positions;
};
