// CAttributes: the base attributes and their save block.
#include "source/characters/attributes.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/map/modifiertype.h"

namespace {

// Saves and loads the three base attributes through one field table, shared by writing and reading
// so that both agree on the keys. A key that table does not take falls through to a table of old
// keys, whose values are parsed only to move the parser past them. The free functions turn an
// attribute kind into its modifier type and its localised name.
void ReadDropped(CAttributes&, CParser& parser) {
    int32_t dropped = 0;
    parser.ReadInt(dropped);
}

const CRecordRegistration ATTRIBUTES_RECORD({"attributes", &CAttributes::Table, &MakeRecord<CAttributes>});

}  // namespace

SRecordTable CAttributes::Table() {
    // Written martial first, then diplomacy and intrigue; the values are kept in kind order.
    static constexpr SRecordField FIELDS[] = {
        RecordElement<&CAttributes::m_base, MARTIAL>(TOKEN_MARTIAL),
        RecordElement<&CAttributes::m_base, DIPLOMACY>(TOKEN_DIPLOMACY),
        RecordElement<&CAttributes::m_base, INTRIGUE>(TOKEN_INTRIGUE),
    };
    // FIELDS is static, so it outlives the call and the returned table may refer to it.
    return RecordTable(FIELDS);
}

void CAttributes::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CAttributes::ReadField(CParser& parser, int keyId) {
    // The keys of older blocks, read and dropped.
    static const CKeyTable<CAttributes> OLD_KEYS(
        {{TOKEN_FERTILITY, KEY_VALUE, &ReadDropped}, {TOKEN_HEALTH, KEY_VALUE, &ReadDropped}});
    if (!ReadRecordField(parser, keyId, *this, Table())) OLD_KEYS.Dispatch(*this, parser, keyId);
}

int32_t CAttributes::GetBase(int32_t attribute) const {
    return attribute >= 0 && attribute < COUNT ? m_base[attribute] : 0;
}

void CAttributes::SetBase(int32_t attribute, int32_t value) {
    // Setting kind 3 or -1 changes nothing and reports nothing.
    if (attribute >= 0 && attribute < COUNT) m_base[attribute] = value;
}

int32_t AttributeKindToIndex(int32_t attribute) {
    switch (attribute) {
        case CAttributes::DIPLOMACY:
            return MODIFIER_DIPLOMACY;
        case CAttributes::MARTIAL:
            return MODIFIER_MARTIAL;
        // INTRIGUE shares this branch with unknown kinds, so 2 and 7 give the same result.
        default:
            return MODIFIER_INTRIGUE;
    }
}

std::string GetAttributeModifierName(int32_t attribute) {
    // Indexed by kind, so the order must follow EAttribute, not the martial-first order of the
    // save.
    static const char* const KEYS[CAttributes::COUNT] = {"DIPLOMACY_MOD", "MARTIAL_MOD", "INTRIGUE_MOD"};
    const bool known = attribute >= 0 && attribute < CAttributes::COUNT;
    return LocalizeKey(known ? KEYS[attribute] : "STEWARDSHIP_MOD");
}
