/*
 * Holds the subject that script conditions and effects work on (a province, character, title or
 * war), together with links to the root, from and prev scopes, a valid flag and a private random
 * sequence. A scope keyword is resolved on a copy: ResolveKeyword swaps the copy's subject and may
 * clear its valid flag, then EnterFrom links it to the scope it came from. The links are plain
 * pointers, so a linked scope must outlive those that point to it. Saving writes the subject and
 * the seed. A character loaded as a plain number stays pending until ResolveCharacterId is called.
 */
#include "source/effects/eventscope.h"

#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/effects/scopekeyword.h"
#include "source/map/province.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

// The province of the running world with the id; null for 0, an unknown id or no running world.
CProvince* FindProvince(int32_t id) {
    const CWorldContext* world = GetWorldContext();
    return id != 0 && world ? world->GetProvince(id) : nullptr;
}

// A missing province gives the null character object, so callers can go on calling methods on the
// result. The owner of a found province is passed on without the validity check that ValidOwnerOf
// makes.
CCharacter* OwnerOf(int32_t provinceId) {
    const CProvince* province = FindProvince(provinceId);
    return province ? province->GetOwner() : GetNullCharacter();
}

// The owner of the province when the id is above 0 and the owner is valid; else the null character.
CCharacter* ValidOwnerOf(int32_t provinceId) {
    const CProvince* province = provinceId > 0 ? FindProvince(provinceId) : nullptr;
    return province && province->HasValidOwner() ? province->GetOwner() : GetNullCharacter();
}

const CList<CWar*>* WarList() {
    const CWorldContext* world = GetWorldContext();
    return world ? world->GetWarList() : nullptr;
}

// The position of the war in the world's list of wars; -1 when it is not listed.
int32_t WarPosition(const CWar* war) {
    // WriteFields saves a war as this position and ReadField turns it back with WarAt, so the list
    // must have the same order on loading as it had on saving.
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
        // Compares first and counts down afterwards: position 2 is tested as 2, 1, 0 and returns
        // the third war. A position past the end runs out of the loop.
        if (position-- == 0) return listed;
    }
    return nullptr;
}

// The holder of the first title of a war side; null when the side is empty.
CCharacter* FirstHolder(const CList<CLandedTitle*>& side) {
    for (const CLandedTitle* title : side) return title->GetHolder();
    return nullptr;
}

// A parent counts while valid and living (a death date before year 2 stands for none).
bool IsPresentParent(const CCharacter* parent) { return parent && parent->IsValid() && parent->IsLiving(); }

}  // namespace

CEventScope::CEventScope(uint32_t seed) { Reset(seed); }

CEventScope::~CEventScope() = default;

void CEventScope::Reset(uint32_t seed) {
    SetTypeToken(TOKEN_NONE);
    m_province = 0;
    m_character = GetNullCharacter();
    m_title = GetNullLandedTitle();
    m_war = nullptr;
    m_pendingCharacter = CId();
    // A fresh scope is its own root, from and prev, so following a link never meets a null
    // pointer.
    m_root = this;
    m_from = this;
    m_prev = this;
    m_valid = true;
    m_unrecognised = false;
    // m_random moves on with each draw, while m_seed keeps the starting value, which is the one
    // WriteFields saves.
    m_random = seed;
    m_seed = seed;
}

void CEventScope::SetProvince(int32_t id) {
    // Must come before the assignment, because SetCharacter sets the province to 0. SetTitle
    // depends on the same order.
    SetCharacter(nullptr);
    m_province = id;
}

// Drops every other kind of subject, including a character still pending from a load, so the new
// subject stands alone. Null is replaced by the null character, which lets the rest of the class
// use m_character without a null check.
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

// The scope's own character goes first, then the title's holder, then the province's owner. A war
// is not consulted, so a scope with only a war gives the null character.
CCharacter* CEventScope::GetCharacter() const {
    if (m_character->IsValid()) return m_character;
    if (m_title->IsValid()) return m_title->GetHolder();
    if (m_province != 0) return OwnerOf(m_province);
    return m_character;
}

CCharacter* CEventScope::GetRootCharacter() const { return m_root->GetCharacter(); }

// Root and from are inherited unchanged and only prev moves to the parent. The subject is not
// touched. The parent's address is kept, so the parent must live as long as this scope is used.
void CEventScope::EnterFrom(const CEventScope& parent) {
    m_root = parent.m_root;
    m_from = parent.m_from;
    m_prev = &parent;
}

CEventScope CEventScope::EnterScopeKeyword(const CScopeKeyword& keyword) const {
    CEventScope result = ResolveScopeKeyword(keyword);
    // Linking comes after resolving so that it has the last word on the links. Entering PREV from
    // a scope B gives the subject of B's prev, but with B's root and from, and with B itself as
    // the new prev.
    result.EnterFrom(*this);
    return result;
}

// A linear congruential generator with unsigned wrap-around, giving 0 to 32767. The low 16 bits of
// the state are dropped because they repeat with short periods. From state 1 the next state is
// 2745024, and shifting it right by 16 returns 41.
int32_t CEventScope::Random() {
    m_random = m_random * 214013u + 2531011u;
    return static_cast<int32_t>((m_random >> 16) & 0x7fffu);
}

void CEventScope::ResolveCharacterId() {
    // Without a pending id the current character stays as it is, so a second call changes nothing.
    // An id that finds no one ends as the null character.
    if (m_pendingCharacter.IsNull()) return;
    m_character = GetCharacterById(m_pendingCharacter);
    if (!m_character) m_character = GetNullCharacter();
    m_pendingCharacter = CId();
}

CEventScope CEventScope::ResolveScopeKeyword(const CScopeKeyword& keyword) const {
    CEventScope result(*this);
    if (keyword.NamesTitle()) {
        // A title keyword moves the scope to the title's holder, not to the title itself, and
        // leaves the valid flag as copied.
        result.SetCharacter(keyword.GetTitle()->GetHolder());
        return result;
    }
    result.ResolveKeyword(keyword, *this);
    return result;
}

// Runs on the copy of `from`: the rows read the subject of `from` and replace the copy's.
void CEventScope::ResolveKeyword(const CScopeKeyword& keyword, const CEventScope& from) {
    // The setters below clear the copy's other subjects, so the cases work from these values of
    // `from`. Without a character this is the null character object, and several cases call its
    // methods without testing hasCharacter.
    CCharacter* character = from.m_character;
    const bool hasCharacter = character->IsValid();
    const int32_t provinceId = from.m_province;
    CWar* war = from.m_war;
    switch (keyword.GetToken().GetType()) {
        case TOKEN_INT:
            // The number becomes the province id without a check that such a province exists, and
            // the scope stays valid.
            SetProvince(keyword.GetValue());
            return;
        case TOKEN_FATHER:
        case TOKEN_MOTHER: {
            CCharacter* parent =
                keyword.GetToken().Is(TOKEN_FATHER) ? character->GetFather() : character->GetMother();
            SetCharacter(parent);
            // Combined with the old flag, so a scope that was already invalid does not become
            // valid again. The parent is set as subject even when dead; only the flag tells the
            // difference.
            m_valid = m_valid && IsPresentParent(parent);
            return;
        }
        case TOKEN_SPOUSE:
            SetCharacter(character->GetCurrentSpouse());
            m_valid = m_valid && character->IsMarried();
            return;
        case TOKEN_EMPLOYER:
        case TOKEN_HOST:
            // Both words need a character. With one, the employer or host found is not checked, so
            // the scope can stay valid while holding the null character.
            if (!hasCharacter) {
                SetCharacter(nullptr);
                m_valid = false;
                return;
            }
            SetCharacter(keyword.GetToken().Is(TOKEN_EMPLOYER) ? character->GetEmployer()
                                                               : character->GetHost());
            return;
        case TOKEN_OWNER:
        case TOKEN_CONTROLLER:
            SetCharacter(OwnerOf(provinceId));
            // With province 0 both words give the null character, but only TOKEN_OWNER makes the
            // scope invalid.
            if (keyword.GetToken().Is(TOKEN_OWNER) && provinceId <= 0) m_valid = false;
            return;
        case TOKEN_LOCATION: {
            int32_t id = provinceId;
            // A character's location takes precedence over the scope's province. A character who
            // is nowhere gives province 0 and an invalid scope, while a province scope names
            // itself.
            if (hasCharacter) {
                const CProvince* location = character->GetLocation();
                id = location ? location->GetId() : 0;
            }
            SetProvince(id);
            if (id == 0) m_valid = false;
            return;
        }
        case TOKEN_COUNTRY:
            // Neither this title nor the realm's is checked, so a null title leaves the flag
            // alone, unlike TOKEN_PRIMARY_TITLE below.
            SetTitle(character->GetPrimaryOrEmployerTitle());
            return;
        case TOKEN_REALM:
            SetTitle(character->GetClan());
            return;
        case TOKEN_PRIMARY_TITLE:
            SetTitle(character->GetDemesne().GetPrimaryTitle());
            if (!m_title->IsValid()) m_valid = false;
            return;
        case TOKEN_CAPITAL_SCOPE: {
            // The capital is the first province in the demesne of the character's employer or, in
            // a province scope, of the province's owner. A lord without provinces gives province 0
            // with the flag unchanged; having neither subject also makes the scope invalid.
            const CCharacter* lord = nullptr;
            if (hasCharacter) {
                lord = character->GetEmployer();
            } else if (provinceId > 0) {
                lord = OwnerOf(provinceId);
            } else {
                m_valid = false;
            }
            const CProvince* capital = lord ? lord->GetDemesne().GetFirstProvince() : nullptr;
            SetProvince(capital ? capital->GetId() : 0);
            return;
        }
        case TOKEN_SEA_ZONE: {
            // The scope's province's sea zone; an inland province, or none, gives province 0.
            const CProvince* province = FindProvince(provinceId);
            SetProvince(province ? province->GetSeaZone() : 0);
            return;
        }
        case TOKEN_LIEGE:
        case TOKEN_RULER:
            // For a province the answer is its valid owner, not that owner's liege.
            SetCharacter(hasCharacter ? character->GetLiege() : ValidOwnerOf(provinceId));
            if (!m_character->IsValid()) m_valid = false;
            return;
        case TOKEN_TOP_LIEGE: {
            // Unlike TOKEN_LIEGE, a province scope goes one step further here, from the valid
            // owner to that owner's clan leader.
            const CCharacter* base = hasCharacter ? character : ValidOwnerOf(provinceId);
            SetCharacter(base->IsValid() ? base->GetClanLeader() : nullptr);
            if (!m_character->IsValid()) m_valid = false;
            return;
        }
        case TOKEN_FIRST_SON:
            SetCharacter(character->GetEldestLivingSon());
            return;
        case TOKEN_CURRENT_HEIR: {
            CCharacter* heir = nullptr;
            // A title in the scope decides first, even if it has no heir. Otherwise the
            // character's primary title is asked, but only when the character holds at least one
            // live title.
            if (from.m_title->IsValid()) {
                heir = from.m_title->GetHeir();
            } else if (hasCharacter && character->GetDemesne().GetTitles().GetLiveCount() > 0) {
                heir = character->GetDemesne().GetPrimaryTitle()->GetHeir();
            }
            SetCharacter(heir);
            if (!m_character->IsValid()) m_valid = false;
            return;
        }
        case TOKEN_HOLDER_SCOPE:
            SetCharacter(from.m_title->GetHolder());
            return;
        case TOKEN_PLOT_TARGET_CHAR:
        case TOKEN_PLOT_TARGET_TITLE:
            // No character has a current objective yet: there is no plot target.
            m_valid = false;
            return;
        case TOKEN_DEFACTO_LIEGE_TITLE:
        case TOKEN_DEJURE_LIEGE_TITLE: {
            const CCharacter* base = hasCharacter ? character : ValidOwnerOf(provinceId);
            if (!base->IsValid() || base->GetDemesne().GetTitles().GetLiveCount() == 0) {
                // Returns before any setter runs, so the copy keeps the subject of `from` and only
                // the flag shows the failure.
                m_valid = false;
                return;
            }
            const CLandedTitle* primary = base->GetDemesne().GetPrimaryTitle();
            SetTitle(keyword.GetToken().Is(TOKEN_DEFACTO_LIEGE_TITLE) ? primary->GetLiegeTitle()
                                                                      : primary->GetDeJureLiege());
            return;
        }
        case TOKEN_COUNTY:
        case TOKEN_DUCHY: {
            const CProvince* province = FindProvince(provinceId);
            CLandedTitle* title = province ? province->GetCountyTitle() : GetNullLandedTitle();
            const bool duchy = keyword.GetToken().Is(TOKEN_DUCHY);
            if (duchy) title = title->GetDeJureLiege();
            SetTitle(title);
            // The tier check catches a county whose de jure liege is no duchy: for TOKEN_DUCHY a
            // liege of tier 4 is still set as the title, but the scope becomes invalid because 3
            // is expected.
            if (provinceId == 0 || !m_title->IsValid() || m_title->GetTier() != (duchy ? 3 : 2)) {
                m_valid = false;
            }
            return;
        }
        case TOKEN_ATTACKER:
        case TOKEN_DEFENDER: {
            // Without a war or a side without titles the scope names no one.
            CCharacter* holder = nullptr;
            if (war) {
                holder = FirstHolder(keyword.GetToken().Is(TOKEN_ATTACKER) ? war->GetAttackers()
                                                                           : war->GetDefenders());
            }
            SetCharacter(holder);
            if (!holder) m_valid = false;
            return;
        }
        case TOKEN_THIRDPARTY:
        case TOKEN_THIRDPARTY_TITLE:
            // Wars have no third party yet.
            SetCharacter(nullptr);
            m_valid = false;
            return;
        case TOKEN_ROOT:
        case TOKEN_FROM:
        case TOKEN_PREV: {
            const int type = keyword.GetToken().GetType();
            *this = type == TOKEN_ROOT ? *from.m_root : type == TOKEN_FROM ? *from.m_from : *from.m_prev;
            // Set after the assignment, which replaces the whole scope and not just its subject.
            // `from` is a different object from this one, as ResolveScopeKeyword works on a copy.
            m_prev = &from;
            return;
        }
        case TOKEN_LEADER:
        // Recognised words that keep both the subject and the flag.
        case TOKEN_ENEMY:
            return;
        case TOKEN_KINGDOM:
        case TOKEN_ALLY:
        case TOKEN_GUARDIAN:
            m_valid = false;
            return;
        default:
            // No other key names a scope; the objective keys come with the objectives.
            m_valid = false;
            // Tells an unknown key apart from a known one that merely names no one here; both
            // leave the scope invalid.
            m_unrecognised = true;
            return;
    }
}

// An absent subject gets no entry, while the seed is written every time. The root, from and prev
// links are not saved. A war no longer in the list is written as -1, which WarAt reads back as
// null.
void CEventScope::WriteFields(CWriter& writer) const {
    if (m_province != 0) writer.WriteInt(TOKEN_PROVINCE, m_province);
    if (m_character->IsValid()) writer.WriteUnsigned(TOKEN_CHAR, m_character->GetId().GetId());
    if (m_title->IsValid()) writer.WriteString(TOKEN_TITLE, m_title->GetTag());
    if (m_war) writer.WriteInt(TOKEN_WAR, WarPosition(m_war));
    writer.WriteUnsigned(TOKEN_SEED, m_seed);
}

// The rows fill the fields directly instead of using the setters, since a setter would clear the
// subjects read before it. Titles and wars are looked up at once, so the title database and the
// list of wars must be filled before a scope is read.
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
        // Only the number is kept here; m_character does not change until ResolveCharacterId runs.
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
    // The block form is looked up immediately, so the character must already be registered. An id
    // that is unknown or belongs to another kind of object gives null, and the scope then keeps
    // the character it had.
    CCharacter* character = dynamic_cast<CCharacter*>(FindById(id));
    if (character) m_character = character;
}
