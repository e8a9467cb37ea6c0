// COpinionModifierDatabase: the opinion modifiers of "opinion_modifiers.txt", found by key.
#pragma once

#include <string>
#include <vector>

class CParser;
class COpinionModifier;

// Owns the opinion modifiers in file order; entry 0 is the null modifier. A lookup by key finds the
// modifier read last under that key, else the null modifier.
class COpinionModifierDatabase {
public:
    COpinionModifierDatabase();
    // Deletes the modifiers it read.
    ~COpinionModifierDatabase();
    COpinionModifierDatabase(const COpinionModifierDatabase&) = delete;
    COpinionModifierDatabase& operator=(const COpinionModifierDatabase&) = delete;

    // Reads the statements of the parser to the end of the input: each key a new modifier that reads its
    // block. A key without a block and a "}" without "{" are logged with file and line and skipped.
    // Modifiers read earlier stay.
    void ReadOpinionModifiersFile(CParser& parser);
    // The modifier with the key, else the null modifier.
    COpinionModifier* GetModifier(const std::string& key) const;
    // Every modifier in file order, the null modifier first.
    const std::vector<COpinionModifier*>& GetModifiers() const { return m_modifiers; }

private:
    std::vector<COpinionModifier*> m_modifiers;
};

// The database, created empty on first use.
COpinionModifierDatabase* GetOpinionModifierDatabase();
// Deletes the database; the next GetOpinionModifierDatabase makes an empty one.
void DestroyOpinionModifierDatabase();
