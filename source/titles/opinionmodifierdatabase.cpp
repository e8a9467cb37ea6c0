// COpinionModifierDatabase: the opinion modifiers, found by key.
#include "source/titles/opinionmodifierdatabase.h"

#include "brennagardlib/core/log.h"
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
    while (parser.Next()) {
        if (!parser.IsValueBlock()) {
            parser.AddError("Malformed", parser.GetKeyToken().GetText());
            continue;
        }
        COpinionModifier* modifier =
            new COpinionModifier(parser.GetKeyToken().GetText(), static_cast<int32_t>(m_modifiers.size()));
        m_modifiers.push_back(modifier);
        parser.ReadObject(*modifier);
    }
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
