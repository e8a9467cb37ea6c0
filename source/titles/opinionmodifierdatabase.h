// COpinionModifierDatabase: the opinion modifiers of "opinion_modifiers.txt", found by key and by the
// fixed roles the opinion rules read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CParser;
class COpinionModifier;

// The roles the opinion rules read directly, each filled by the modifier of one fixed key.
enum EOpinionModifierSlot : int32_t {
    OPINION_SLOT_SAME_DYNASTY,
    OPINION_SLOT_ALLY,
    OPINION_SLOT_AT_WAR,
    OPINION_SLOT_MOTHER_CHILD,
    OPINION_SLOT_FATHER_CHILD,
    OPINION_SLOT_SIBLINGS,
    OPINION_SLOT_CLAIMANT_VS_HOLDER,
    OPINION_SLOT_PRETENDER,
    OPINION_SLOT_DE_JURE_LIEGE,
    OPINION_SLOT_NOMINEE,
    OPINION_SLOT_REALM_FOREIGN_CULTURE,
    OPINION_SLOT_REALM_RELATED_CULTURE,
    OPINION_SLOT_INFIDEL,
    OPINION_SLOT_HERETIC,
    OPINION_SLOT_RELATED_RELIGION,
    OPINION_SLOT_RIGHTFUL_RELIGIOUS_HEAD,
    OPINION_SLOT_BACKS_PRETENDER,
    OPINION_SLOT_SENT_GIFT,
    OPINION_SLOT_SAME_FACTION,
    OPINION_SLOT_DIFFERENT_FACTION,
    OPINION_SLOT_BETROTHAL,
    OPINION_SLOT_PRIMARY_MARRIAGE,
    OPINION_SLOT_SECONDARY_MARRIAGE,
    OPINION_SLOT_LESSER_MARRIAGE,
    OPINION_SLOT_HIGH_HONOR,
    OPINION_SLOT_LOW_HONOR,
    OPINION_SLOT_LIEGE_DEFICIT,
    OPINION_SLOT_PROMISED_KOKUJIN_TITLE,
    OPINION_SLOT_PROMISED_DAIMYO_TITLE,
    OPINION_SLOT_COUNT
};

// Owns the opinion modifiers in file order; entry 0 is the null modifier. A lookup by key finds the
// modifier read last under that key, else the null modifier; so does each fixed slot for its key.
class COpinionModifierDatabase {
public:
    // An empty database: only the null modifier, every slot on it.
    COpinionModifierDatabase();
    // Deletes the modifiers it read.
    ~COpinionModifierDatabase();
    COpinionModifierDatabase(const COpinionModifierDatabase&) = delete;
    COpinionModifierDatabase& operator=(const COpinionModifierDatabase&) = delete;

    // Reads the statements of the parser to the end of the input: each key a new modifier (the next
    // index) that reads its block and, when the key is a fixed one, fills that slot. A key without a
    // block and a "}" without "{" are logged with file and line and skipped. Modifiers read earlier
    // stay. Afterwards one setup line per modifier, the null modifier first.
    void ReadOpinionModifiersFile(CParser& parser);
    // The modifier with the key, else the null modifier.
    COpinionModifier* GetModifier(const std::string& key) const;
    // The modifier of a fixed slot (the null modifier while the file has not named it).
    COpinionModifier* GetSlot(EOpinionModifierSlot slot) const { return m_slots[slot]; }
    // Every modifier in file order, the null modifier first.
    const std::vector<COpinionModifier*>& GetModifiers() const { return m_modifiers; }

    // The key that fills the slot.
    static const char* GetSlotKey(EOpinionModifierSlot slot);

private:
    // By index: the shared null modifier, then the file's modifiers, which m_owned holds.
    std::vector<COpinionModifier*> m_modifiers;
    std::vector<std::unique_ptr<COpinionModifier>> m_owned;
    // By key, the modifier read last under it.
    std::unordered_map<std::string, COpinionModifier*> m_byKey;
    COpinionModifier* m_slots[OPINION_SLOT_COUNT];
};

// The database, created empty on first use.
COpinionModifierDatabase* GetOpinionModifierDatabase();
// Deletes the database; the next GetOpinionModifierDatabase makes an empty one.
void DestroyOpinionModifierDatabase();
