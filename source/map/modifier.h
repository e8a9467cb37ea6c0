// CModifier: a set of one fixed-point value per modifier type, read from script blocks and summed into
// totals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/modifiertype.h"

class CParser;
class CProvince;
class CWriter;

// The game's universal bundle of bonuses: one value per modifier type (53 of them, indexed by
// EModifierType), an icon index and the list of the sets that were added into it. Base class of every
// data class that carries such a bundle (terrain types, building types, named modifiers, ...).
// A set never owns its sources: the holder of a total clears and re-adds them whenever it recomputes.
class CModifier : public CPersistent {
public:
    // An empty, unset set: all values 0, icon 0, no sources.
    CModifier();
    // Copies the tag, the same source pointers in the same order, the values, the icon and the unset flag.
    CModifier(const CModifier& other);
    CModifier& operator=(const CModifier& other);
    // Frees the source-list nodes, never the sources.
    ~CModifier() override;

    // Writes `key = { type = value ... }` with every non-zero value under its type's script key, exactly
    // as ReadField reads it back: for a holder that saves a total it cannot build again.
    void WriteValues(CWriter& writer, int keyId) const;
    // The save key of such a total (a word that is no keyword).
    static constexpr const char* SAVED_SUM_KEY = "modifier_sum";
    // One key = value statement of a modifier block: `icon` reads the icon, a modifier-type key reads that
    // type's value (the last one wins), any other key is logged in "Error" and its value skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Does nothing.
    void PostRead() override;
    // The set's display name; empty for a plain set.
    virtual std::string GetName() const;
    // Every non-zero value as one text line, in index order, joined by the separator. Null suffix means
    // "§W", null separator means "\n".
    virtual std::string GetTooltip(int decimals, const char* suffix = nullptr,
                                   const char* separator = nullptr) const;
    // The line of one type for this set, the value first multiplied by factor: "<name>: " (when the name
    // is not empty), colour, sign, number, suffix ("§W" when null) and the monthly part.
    virtual std::string FormatValueLine(int index, CFixedPoint factor, int decimals,
                                        const char* suffix = nullptr) const;
    // True when a breakdown passing through this set prefixes its lines with the owner's name.
    virtual bool ShowsOwnerName() const;
    // The weighted sum of the values by which the AI judges the set; province may be null.
    virtual CFixedPoint GetAIValue(const CProvince* province) const;
    // An extra value of the set; zero in every modifier class.
    virtual CFixedPoint GetExtraValue() const;
    // The display name of the set's owner, used as line prefix when ShowsOwnerName answers true; empty here.
    virtual std::string GetOwnerName() const;

    // All values to 0 and the source list emptied; icon and unset flag unchanged.
    void Clear();
    // Marks this set as set; unless other is unset, adds its values (32-bit wrap-around sums of the
    // thousandths) and appends it to the sources. Adding a set twice counts and lists it twice.
    void Add(const CModifier& other);
    // Takes the unset flag and the values of other; sources and icon stay.
    void CopyValues(const CModifier& other);
    // Takes the values, the unset flag and the sources of a total built aside (tag and icon stay), writing
    // only what differs: a total rebuilt every day that comes out as it stood is left untouched, so the
    // cache lines that other threads read from it stay shared. True when a value changed.
    bool TakeSum(const CModifier& built);
    // Every value becomes value x factor / 1000 (64-bit intermediate, truncated toward zero).
    void Scale(CFixedPoint factor);
    // Explains the value of one type: a leaf (or depth 0) gives its own line; a total gives its sources'
    // breakdowns (depth - 1) one per line, in the order of addition. A depth of -1 walks the whole tree.
    std::string GetValueBreakdown(int index, CFixedPoint factor, int decimals, int depth) const;

    // The value of a type index; 0 for an index outside 0..52.
    CFixedPoint GetValue(int index) const;
    // Sets the value of a type index (ignored outside 0..52); does not change the unset flag.
    void SetValue(int index, CFixedPoint value);
    // The values array, indexed by type index.
    const CFixedPoint* GetValues() const { return m_values; }
    // The icon index set by the key `icon`.
    int32_t GetIcon() const { return m_icon; }
    void SetIcon(int32_t icon) { m_icon = icon; }
    // True until a modifier-type key was read into the set or a set was added into it.
    bool IsUnset() const { return m_unset; }
    void SetUnset(bool unset) { m_unset = unset; }
    // The sets added into this one, in the order of addition (not owned).
    const std::vector<const CModifier*>& GetSources() const { return m_sources; }

    // The weights of GetAIValue with the province's part given as plain values: hasProvince false means
    // no province; revoltRisk is the province's current revolt risk; firstOfDemesne tells whether the
    // province is the first province of its owner's demesne.
    CFixedPoint ComputeAIValue(bool hasProvince, CFixedPoint revoltRisk, bool firstOfDemesne) const;

    // The colour code of a value of a type: "§G" good, "§R" bad, "§Y" zero.
    static const char* GetValueColour(const CModifierType& type, CFixedPoint value);
    // Colour, "+" when positive, the number (percent types x 100 with 1 decimal and "%"), the suffix and,
    // for a monthly type, " (<MOD_MONTHLY>)": the value part of every line.
    static std::string FormatValue(const CModifierType& type, CFixedPoint value, int decimals,
                                   const char* suffix);

protected:
    // A vector rather than a list: Clear keeps its capacity, so a total rebuilt again and again (every
    // character's, every province's) appends without allocating once it has grown.
    std::vector<const CModifier*> m_sources;
    CFixedPoint m_values[MODIFIER_TYPE_COUNT];
    int32_t m_icon;
    bool m_unset;
};
