// CGraphicalCultureType: a named look for portraits, units and map art that cultures refer to by name.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

class CParser;

// A graphical culture type: its name, the keyword id of the name and its number (0 for the default
// type, then 1, 2, ... in file order). Code that chooses graphics by culture works with the number.
class CGraphicalCultureType : public CDefinitionReader {
public:
    // The type of that name and number; the name becomes a token (a dynamic one when it is no keyword).
    CGraphicalCultureType(const std::string& name, int32_t id);
    ~CGraphicalCultureType() override;

    // The type's name used as a localisation key, resolved in the game's text context.
    virtual std::string GetLocalisedName() const;
    // True for every type read from the file; false for the default type.
    virtual bool IsValid() const;

    const std::string& GetName() const { return m_name; }
    int32_t GetNameToken() const { return m_nameToken; }
    int32_t GetId() const { return m_id; }

private:
    int32_t m_nameToken;
    std::string m_name;
    int32_t m_id;
};

// The default type "noCultureType" (number 0), which stands for no look of its own.
class CDefaultGraphicalCultureType : public CGraphicalCultureType {
public:
    CDefaultGraphicalCultureType();
    bool IsValid() const override;
};
