/*
 * Reads the entries of an actor type's animation and attach blocks, each through a key table that
 * puts a known key's value straight into the matching member.
 */
#include "source/mapgraphics/emfxactorentries.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"

void CEMFXAnimationEntry::ReadField(CParser& parser, int keyId) {
    typedef CEMFXAnimationEntry E;
    // The table is built on the first call and shared by the entries, so its functions take the
    // entry as an argument. The fallback names the base class in its call; a plain virtual call
    // would come straight back here.
    static const CKeyTable<E> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](E& e, CParser& p) { p.ReadString(e.m_name); }},
         {TOKEN_FILE, KEY_VALUE, [](E& e, CParser& p) { p.ReadString(e.m_file); }},
         {TOKEN_DEFAULT_ANIMATION_TIME, KEY_VALUE,
          [](E& e, CParser& p) { p.ReadFloat(e.m_defaultAnimationTime); }}},
        {KEY_ANY, [](E& e, CParser& p) { e.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CEMFXAttachEntry::ReadField(CParser& parser, int keyId) {
    typedef CEMFXAttachEntry E;
    static const CKeyTable<E> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](E& e, CParser& p) { p.ReadString(e.m_name); }},
         {TOKEN_NODE, KEY_VALUE, [](E& e, CParser& p) { p.ReadString(e.m_node); }},
         {TOKEN_ATTACH_ID, KEY_VALUE, [](E& e, CParser& p) { p.ReadInt(e.m_attachId); }}},
        {KEY_ANY, [](E& e, CParser& p) { e.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
