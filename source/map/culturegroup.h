// CCultureGroup: a group of cultures, read from one statement of the culture file.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"

class CCulture;
class CParser;

// A culture group: its key, its localised name, its position among the groups and its cultures in
// file order (not owned: the culture database owns every culture).
class CCultureGroup : public CDefinitionReader {
public:
    // A group with the key at the position; its name is the key's localised text (empty for the null
    // group's key "noculturegroup").
    CCultureGroup(const std::string& key, int32_t index);
    ~CCultureGroup() override;

    // Every key is a culture: a new culture of this group reads its block and joins the group's list.
    // A key without a block is reported and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Does nothing.
    void PostRead() override;
    // True; false for the null group.
    virtual bool IsValid() const;

    const std::string& GetKey() const { return m_key; }
    const std::string& GetLocalisedName() const { return m_name; }
    // Position among the groups: 0 for the null group, then 1, 2, ... in file order.
    int32_t GetIndex() const { return m_index; }
    // The cultures of the group in file order.
    const CList<CCulture*>& GetCultures() const { return m_cultures; }
    // Appends the culture to the group's list; the group does not own it.
    void AddCulture(CCulture* culture) { m_cultures.AddTail(culture); }

private:
    CList<CCulture*> m_cultures;
    std::string m_key;
    std::string m_name;
    int32_t m_index;
};

// The group "noculturegroup" (position 0) that holds the null culture.
class CNullCultureGroup : public CCultureGroup {
public:
    CNullCultureGroup();
    bool IsValid() const override;
};
