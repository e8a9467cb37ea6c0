// COpinionModifierEntryList: the held opinion modifiers towards one character, and their save form.
#include "source/characters/opinionmodifierentrylist.h"

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"

COpinionModifierEntryList::~COpinionModifierEntryList() {
    for (auto* node = m_entries.GetHead(); node; node = node->GetNext()) delete node->GetValue();
    m_entries.Clear();
}

void COpinionModifierEntryList::Add(COpinionModifier* modifier, CDate expiry) {
    m_entries.AddTail(new COpinionModifierEntry(modifier, expiry));
}

void COpinionModifierEntryList::WriteFields(CWriter& writer) const {
    for (const COpinionModifierEntry* entry : m_entries) {
        writer.WriteIndent();
        writer.WriteToken(CToken(entry->GetModifier()->GetKey()));
        writer.WriteToken(CToken(TOKEN_EQUALS, "=", 1));
        writer.WriteQuotedString(entry->GetExpiry().ToString());
    }
}

void COpinionModifierEntryList::ReadField(CParser& parser, int /*keyId*/) {
    COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(parser.GetKeyToken().GetText());
    if (!modifier->IsValid() || parser.IsValueBlock()) {
        parser.SkipValue();
        return;
    }
    std::string text;
    if (!parser.ReadString(text)) return;
    CDate expiry;
    expiry.Parse(text);
    Add(modifier, expiry);
}
