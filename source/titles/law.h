// CLaw: a law that a realm's title keeps while it is in force: its key, its kind and its modifier values.
#pragma once

#include <cstdint>
#include <string>

#include "source/map/modifier.h"

// A law of a landed title. The laws are entries of the decision files, which the scripting reads and
// owns; a title holds them as laws and finds them by name through the registered law table
// (CLawTable). The modifier values are what a law adds to its holder's realm.
class CLaw : public CModifier {
public:
    // The kinds of law, from the group that holds it.
    enum EFlags : uint8_t { FLAG_LAW = 1, FLAG_SUCCESSION_LAW = 2, FLAG_DE_JURE_LAW = 4 };

    // A law with its key (the name in the file) and its group's flags.
    CLaw(const std::string& key, uint8_t flags) : m_key(key), m_flags(flags) {}

    // False for the fallback that failed look-ups answer.
    virtual bool IsValid() const { return true; }
    // The name as written in the file.
    const std::string& GetKey() const { return m_key; }
    bool IsLaw() const { return (m_flags & FLAG_LAW) != 0; }
    bool IsSuccessionLaw() const { return (m_flags & FLAG_SUCCESSION_LAW) != 0; }
    bool IsDeJureLaw() const { return (m_flags & FLAG_DE_JURE_LAW) != 0; }

private:
    std::string m_key;
    uint8_t m_flags;
};
