// CEventScope: the context of every condition and effect, as a value; the scope keywords are resolved
// with the keywords themselves (source/effects/eventscopekeywords.cpp).
#include "source/characters/eventscope.h"

#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// Holds what a condition or effect is about and turns it into a character on demand. The three
// subject setters go through SetCharacter, which wipes the other subjects before the new one is
// stored. Saving writes the war as a list position and the character as a number. Reading looks up
// title and war at once but parks the character number, so ResolveCharacterId has to run before
// GetCharacter can return him. The helpers below answer a failed world lookup with null, -1 or the
// null character.
CCharacter* OwnerOf(int32_t provinceId) {
    const CProvince* province = FindWorldProvince(provinceId);
    return province ? province->GetOwner() : GetNullCharacter();
}

const CList<CWar*>* WarList() {
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->GetWarList() : nullptr;
}

// The position of the war in the world's list of wars; -1 when it is not listed.
int32_t WarPosition(const CWar* war) {
    const CList<CWar*>* wars = WarList();
    if (!wars) return -1;
    int32_t position = 0;
    for (const CWar* listed : *wars) {
        if (listed == war) return position;
        ++position;
    }
    return -1;
}

// The war at the position of the world's list of wars; null outside the list.
CWar* WarAt(int32_t position) {
    const CList<CWar*>* wars = WarList();
    if (!wars || position < 0) return nullptr;
    for (CWar* listed : *wars) {
        // Compares before counting down: position 2 passes over two wars and returns the third.
        // The -1 that WarPosition gives for an unlisted war was turned away above, so it reads
        // back as no war.
        if (position-- == 0) return listed;
    }
    return nullptr;
}

}  // namespace

// The character, title and link pointers have no initialisers in the class, so Reset must run
// before anything reads them.
CEventScope::CEventScope(uint32_t seed) { Reset(seed); }

CEventScope::~CEventScope() = default;

void CEventScope::Reset(uint32_t seed) {
    SetTypeToken(TOKEN_NONE);
    m_province = 0;
    m_character = GetNullCharacter();
    m_title = GetNullLandedTitle();
    m_war = nullptr;
    m_pendingCharacter = CId();
    // The links point at the scope itself rather than null, so GetRootCharacter and the link
    // getters can dereference them on a fresh scope.
    m_root = this;
    m_from = this;
    m_prev = this;
    m_valid = true;
    m_unrecognised = false;
    m_random = seed;
    m_seed = seed;
}

void CEventScope::SetProvince(int32_t id) {
    // Must come before the store, since SetCharacter zeroes the province.
    SetCharacter(nullptr);
    m_province = id;
}

void CEventScope::SetCharacter(CCharacter* character) {
    m_province = 0;
    m_title = GetNullLandedTitle();
    m_war = nullptr;
    m_pendingCharacter = CId();
    m_character = character ? character : GetNullCharacter();
}

void CEventScope::SetTitle(CLandedTitle* title) {
    SetCharacter(nullptr);
    m_title = title ? title : GetNullLandedTitle();
}

CCharacter* CEventScope::GetCharacter() const {
    // The first valid subject wins. With none, the last line hands back the invalid character
    // object, not a null pointer.
    if (m_character->IsValid()) return m_character;
    if (m_title->IsValid()) return m_title->GetHolder();
    if (m_province != 0) return OwnerOf(m_province);
    return m_character;
}

CCharacter* CEventScope::GetRootCharacter() const { return m_root->GetCharacter(); }

void CEventScope::EnterFrom(const CEventScope& parent) {
    m_root = parent.m_root;
    m_from = parent.m_from;
    // Stores the parent's address, not a copy, so the parent must outlive this scope.
    m_prev = &parent;
}

int32_t CEventScope::Random() {
    // Unsigned arithmetic wraps on overflow. The draw is taken from bits 16 to 30: state 0 becomes
    // 2531011, which gives 38.
    m_random = m_random * 214013u + 2531011u;
    return static_cast<int32_t>((m_random >> 16) & 0x7fffu);
}

void CEventScope::ResolveCharacterId() {
    // Without a pending id the character stays as it is, including one that an id block has
    // already resolved.
    if (m_pendingCharacter.IsNull()) return;
    m_character = GetCharacterById(m_pendingCharacter);
    // GetCharacter and WriteFields dereference the field unchecked, so it must not stay null.
    if (!m_character) m_character = GetNullCharacter();
    m_pendingCharacter = CId();
}

void CEventScope::WriteFields(CWriter& writer) const {
    if (m_province != 0) writer.WriteInt(TOKEN_PROVINCE, m_province);
    if (m_character->IsValid()) writer.WriteUnsigned(TOKEN_CHAR, m_character->GetId().GetId());
    if (m_title->IsValid()) writer.WriteString(TOKEN_TITLE, m_title->GetTag());
    // Only the position is saved, so the war list must have the same order when this is read back.
    if (m_war) writer.WriteInt(TOKEN_WAR, WarPosition(m_war));
    writer.WriteUnsigned(TOKEN_SEED, m_seed);
}

void CEventScope::ReadField(CParser& parser, int keyId) {
    typedef CEventScope S;
    // Other keys are passed over without a message.
    static const CKeyTable<S> KEYS(
        {{TOKEN_PROVINCE, KEY_VALUE, [](S& s, CParser& p) { p.ReadInt(s.m_province); }},
         {TOKEN_TITLE, KEY_VALUE,
          [](S& s, CParser& p) {
              std::string key;
              p.ReadString(key);
              s.m_title = GetTitleDatabase()->GetLandedTitle(key);
          }},
         {TOKEN_WAR, KEY_VALUE,
          [](S& s, CParser& p) {
              int32_t position = -1;
              p.ReadInt(position);
              s.m_war = WarAt(position);
          }},
         {TOKEN_SEED, KEY_VALUE, [](S& s, CParser& p) { p.ReadUnsigned(s.m_seed); }},
         {TOKEN_CHAR, KEY_ANY, &S::ReadCharacter},
         {TOKEN_CHARACTER, KEY_ANY, &S::ReadCharacter}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

void CEventScope::ReadCharacter(CParser& parser) {
    if (!parser.IsValueBlock()) {
        uint32_t number = 0;
        parser.ReadUnsigned(number);
        m_pendingCharacter = CId(ID_TYPE_CHARACTER, number);
        return;
    }
    Log("eventscope", __LINE__, LOGCAT_ERROR)
        << "Warning: Save file contains old syntax - Resolving problem, but some old bugs may "
           "appear. "
           "Recommend to re-save this file as only the game starts."
        << std::endl;
    CId id;
    parser.ReadId(id);
    // An id of another kind of object casts to null, like an id that is not found, and the current
    // character is then kept.
    CCharacter* character = dynamic_cast<CCharacter*>(FindById(id));
    if (character) m_character = character;
}
