// CTitle: the base of every title (landed, job and minor): its key and its place in the title database.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

// A title: an office or rank that a character can hold. The title database owns every title and finds
// it by key and by index; each kind has a shared null title that answers IsValid false.
class CTitle : public CPersistent {
public:
    // A title with the key (its "tag" in the data file) and its index in the database's list of its kind.
    CTitle(const std::string& key, int32_t index);
    ~CTitle() override;

    // The title's key.
    virtual const std::string& GetTag() const { return m_key; }
    // True for every title but the null title of each kind.
    virtual bool IsValid() const { return true; }
    // True for the landed titles (baronies up to the clans).
    virtual bool IsLandedTitle() const { return false; }

    // The position in the database's list of its kind; 0 for the null title.
    int32_t GetIndex() const { return m_index; }

protected:
    std::string m_key;
    int32_t m_index;
};
