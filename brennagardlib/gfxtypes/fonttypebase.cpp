// CFontTypeBase: the common keys of the font types.
#include "brennagardlib/gfxtypes/fonttypebase.h"

#include "brennagardlib/script/keytable.h"

CFontTypeBase::CFontTypeBase() = default;
CFontTypeBase::~CFontTypeBase() = default;

void CFontTypeBase::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CFontTypeBase> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](CFontTypeBase& f, CParser& p) { p.ReadString(f.m_name); }},
         {TOKEN_EFFECT, KEY_VALUE, [](CFontTypeBase& f, CParser& p) { p.ReadBool(f.m_effect); }}},
        {KEY_ANY, [](CFontTypeBase& f, CParser& p) { f.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CFontTypeBase::ResetEffectFlag() { m_effect = true; }
