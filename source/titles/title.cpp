// CTitle: the base of every title.
#include "source/titles/title.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/map/maprenamelistener.h"
#include "source/titles/titleblockmaker.h"

// Reads the fields that titles share and keeps their script blocks as handles whose content only
// the registered block maker understands. ReadField sends a block key to ReadBlock, which has the
// maker create the block and then fills it; IsAllowedFor and RunHolderEffect later pass the block
// back to the maker. The maker must therefore be registered before titles are read, as a block met
// without one is dropped for good. A changed display name is passed on to the map, an equal one is
// not.
void CTitle::SetLocalizedName(const std::string& name) {
    if (m_name == name) return;
    m_name = name;
    CMapRenameListener::NotifyTitle();
}

// m_name is declared before m_key and so is initialised first; it has to use the parameter,
// because m_key does not exist yet.
CTitle::CTitle(const std::string& key, int32_t index)
    : m_name(LocalizeKey(key.empty() ? std::string("NO_TITLE") : key)), m_key(key), m_index(index) {}

CTitle::~CTitle() = default;

void CTitle::ReadField(CParser& parser, int keyId) {
    // One table serves all titles: it is built on the first call, and its handlers capture nothing
    // but receive the title as an argument.
    static const CKeyTable<CTitle> KEYS(
        {{TOKEN_DIGNITY, KEY_VALUE,
          [](CTitle& t, CParser& p) {
              p.ReadInt(t.m_dignity);
              // A dignity of 1200 becomes 900 and one of -5 becomes 0.
              t.m_dignity = std::clamp(t.m_dignity, 0, MAX_DIGNITY);
          }},
         {TOKEN_IS_CHANCELLOR, KEY_VALUE, [](CTitle& t, CParser& p) { p.ReadBool(t.m_chancellor); }},
         {TOKEN_IS_MARSHAL, KEY_VALUE, [](CTitle& t, CParser& p) { p.ReadBool(t.m_marshal); }},
         {TOKEN_IS_SPYMASTER, KEY_VALUE, [](CTitle& t, CParser& p) { p.ReadBool(t.m_spymaster); }},
         {TOKEN_ALLOW, KEY_BLOCK, [](CTitle& t, CParser& p) { ReadBlock(t.m_allow, false, p); }},
         {TOKEN_GAIN_EFFECT, KEY_BLOCK, [](CTitle& t, CParser& p) { ReadBlock(t.m_gainEffect, true, p); }},
         {TOKEN_LOSE_EFFECT, KEY_BLOCK, [](CTitle& t, CParser& p) { ReadBlock(t.m_loseEffect, true, p); }}},
        {KEY_ANY, [](CTitle&, CParser& p) {
             Log("title", __LINE__, LOGCAT_ERROR)
                 << "Unknown field '" << p.GetKeyToken().GetText() << "' in file " << p.GetFileName()
                 << ", line " << p.GetLineNumber() << std::endl;
             p.SkipValue();
         }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CTitle::ReadBlock(std::unique_ptr<CPersistent>& block, bool effect, CParser& parser) {
    const CTitleBlockMaker* maker = CTitleBlockMaker::Get();
    if (!maker) {
        Log("title", __LINE__, LOGCAT_ERROR)
            << "No reader of script blocks is registered for '" << parser.GetKeyToken().GetText()
            << "' in file " << parser.GetFileName() << ", line " << parser.GetLineNumber() << std::endl;
        // The handle stays as it was, normally null, so the title then behaves as if the file had
        // given no such block.
        parser.SkipToBlockEnd();
        return;
    }
    // A block read again is read into the same block, as it always was.
    if (!block) block = effect ? maker->MakeEffectBlock() : maker->MakeConditionBlock();
    block->Read(parser);
}

void CTitle::RunHolderEffect(bool gain, CCharacter* actor, CCharacter* holder) const {
    const CPersistent* effect = gain ? m_gainEffect.get() : m_loseEffect.get();
    const CTitleBlockMaker* maker = CTitleBlockMaker::Get();
    // Both tests are needed, since a title may lack the block and the maker may be unregistered;
    // either case is a silent no-op.
    if (effect && maker) maker->RunHolderEffect(*effect, actor, holder);
}

bool CTitle::IsAllowedFor(const CCharacter* character) const {
    const CTitleBlockMaker* maker = CTitleBlockMaker::Get();
    // The order matters: a missing block or maker answers true before either pointer is
    // dereferenced, so a title without a condition is open to everyone.
    return !m_allow || !maker || maker->IsAllowedFor(*m_allow, character);
}
