// CDecision: a decision or law of the "decisions" directory: its name, its group's flags and its
// modifier values.
#pragma once

#include <string>

#include "source/map/modifier.h"

// An entry of a decision file. A law is kept by a realm's title while it is in force; the succession
// laws and the de jure laws are laws too. The modifier values are read with the modifier keys. The
// condition, effect and weight blocks come with the scripting subsystems; until then they are passed
// over.
class CDecision : public CModifier {
public:
    // The kinds of entry, from the group that holds it.
    enum EFlags : uint8_t { FLAG_LAW = 1, FLAG_SUCCESSION_LAW = 2, FLAG_DE_JURE_LAW = 4 };

    // An entry with its name and its group's flags; the display name is the localised name + "_title".
    CDecision(const std::string& name, uint8_t flags);
    ~CDecision() override;

    // The blocks of later subsystems are passed over; any other key is a modifier value (CModifier).
    void ReadField(CParser& parser, int keyId) override;
    // The display name.
    std::string GetName() const override { return m_displayName; }
    // True for every entry but the fallback "no_decision".
    virtual bool IsValid() const { return true; }

    // The name as written in the file.
    const std::string& GetKey() const { return m_name; }
    bool IsLaw() const { return (m_flags & FLAG_LAW) != 0; }
    bool IsSuccessionLaw() const { return (m_flags & FLAG_SUCCESSION_LAW) != 0; }
    bool IsDeJureLaw() const { return (m_flags & FLAG_DE_JURE_LAW) != 0; }

private:
    std::string m_name;
    std::string m_displayName;
    uint8_t m_flags;
};

// The fallback entry "no_decision" that failed lookups answer; IsValid false.
class CNullDecision : public CDecision {
public:
    CNullDecision() : CDecision("no_decision", 0) {}
    bool IsValid() const override { return false; }
};
