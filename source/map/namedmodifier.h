// CNamedModifier: a modifier set defined under a name in the data files, with its localised display name.
#pragma once

#include <string>

#include "source/map/modifier.h"

// A named modifier set: the block's key in its data file is its name (tag) and its localisation key.
// Static and event modifiers, the series entries and the triggered modifiers are named modifiers; holders
// keep pointers to them. Breakdowns show the display name before each line.
class CNamedModifier : public CModifier {
public:
    // An empty name and display name.
    CNamedModifier();
    // A set named `tag`, its display name resolved now (SetName).
    explicit CNamedModifier(const std::string& tag);
    ~CNamedModifier() override;

    // The display name: the localised text of the tag (the tag itself when it has no text).
    std::string GetName() const override;
    // The localised text of "desc_" + tag, resolved at every call.
    virtual std::string GetDescription() const;

    // Sets the tag and resolves its display name in the game's text context.
    void SetName(const std::string& tag);
    // Takes the unset flag, the values, the tag and the display name of other; icon and sources stay.
    void CopyFrom(const CNamedModifier& other);

    // The name as written in the data files and saves.
    const std::string& GetTag() const { return m_tag; }
    // The display name resolved when the tag was set.
    const std::string& GetDisplayName() const { return m_displayName; }

private:
    std::string m_tag;
    std::string m_displayName;
};

// The name under which the registries of named modifiers keep a modifier: its tag, not its display name.
template <class T>
struct SModifierTag {
    static const std::string& Get(const T& modifier) { return modifier.GetTag(); }
};
