// COpinionModifierDatabase: the opinion modifiers, found by key.
#include "source/titles/opinionmodifierdatabase.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/titles/opinionmodifier.h"

namespace {
COpinionModifierDatabase* g_opinionModifiers = nullptr;
}

COpinionModifierDatabase::COpinionModifierDatabase() { m_modifiers.push_back(GetNullOpinionModifier()); }

COpinionModifierDatabase::~COpinionModifierDatabase() {
    for (size_t i = 1; i < m_modifiers.size(); ++i) delete m_modifiers[i];
}

void COpinionModifierDatabase::ReadOpinionModifiersFile(CParser& parser) {
    // Every key names a modifier, whose block is its definition.
    static const CKeyTable<COpinionModifierDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](COpinionModifierDatabase& database, CParser& p) {
             COpinionModifier* modifier = new COpinionModifier(
                 p.GetKeyToken().GetText(), static_cast<int32_t>(database.m_modifiers.size()));
             database.m_modifiers.push_back(modifier);
             p.ReadObject(*modifier);
         }},
        KeyWording());
    KEYS.ReadFile(*this, parser, "opinionmodifierdatabase");
}

COpinionModifier* COpinionModifierDatabase::GetModifier(const std::string& key) const {
    for (size_t i = m_modifiers.size(); i-- > 1;) {
        if (m_modifiers[i]->GetKey() == key) return m_modifiers[i];
    }
    return GetNullOpinionModifier();
}

COpinionModifierDatabase* GetOpinionModifierDatabase() {
    if (!g_opinionModifiers) g_opinionModifiers = new COpinionModifierDatabase();
    return g_opinionModifiers;
}

void DestroyOpinionModifierDatabase() {
    delete g_opinionModifiers;
    g_opinionModifiers = nullptr;
}
