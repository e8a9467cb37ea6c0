// CTrait: one trait's block, its opposites and opinions, its tooltip and view lines; the null trait.
#include "source/titles/trait.h"

#include <algorithm>
#include <atomic>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/localisedtext.h"
#include "source/military/tactic.h"
#include "source/titles/traitdatabase.h"

namespace {

// Fills a trait from its script block, ties it to other traits and builds the text shown for it.
// Loading has two stages: ReadField keeps opposites and opinions by key, and ResolveReferences
// turns those keys into indexes once the traits they name are in the database. The text methods
// then work from the loaded values and the name fixed at construction. The pointer below holds the
// one null trait that stands in for a trait that is not found.
std::atomic<CTrait*> g_nullTrait{nullptr};

}  // namespace

// The name is looked up once and kept, so the localisation must be loaded before a trait is built.
// An empty key skips the lookup, as for the null trait.
CTrait::CTrait(const std::string& key, int32_t index)
    : m_key(key),
      m_name(key.empty() ? std::string() : LocalizeKey(key)),
      m_country(key),
      m_province(key),
      m_index(index) {}

CTrait::~CTrait() = default;

std::string CTrait::GetName() const { return m_name; }

void CTrait::ReadField(CParser& parser, int keyId) {
    typedef CKeyTable<CTrait> Table;
    // Built on the first call and shared by all traits, so the handlers capture nothing and get
    // the trait as an argument.
    static const Table KEYS(
        {{TOKEN_OPPOSITES, KEY_LIST,
          [](CTrait& t, CParser& p) { t.m_oppositeNames.push_back(p.GetValueToken().GetText()); }},
         {TOKEN_OPINIONS, KEY_BLOCK,
          [](CTrait& t, CParser& p) {
              // The keys in this block are the names of other traits, so they cannot be listed in
              // the table and are read by hand. An entry that is not a plain value is passed over.
              while (!p.AtBlockEnd()) {
                  p.Next();
                  if (!p.ExpectScalarValue()) continue;
                  SOpinion opinion;
                  opinion.m_traitKey = p.GetKeyToken().GetText();
                  // An entry whose value does not read as an integer is dropped. A kept one has
                  // trait index 0 until ResolveReferences runs, because the trait it names may
                  // stand later in the file.
                  if (p.ReadInt(opinion.m_value)) t.m_opinions.push_back(opinion);
              }
              p.ConsumeBlockEnd();
          }},
         {TOKEN_INBRED, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_inbred); }},
         {TOKEN_CONGENITAL, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_congenital); }},
         {TOKEN_INCAPACITATING, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_incapacitating); }},
         {TOKEN_PRIEST, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_priest); }},
         {TOKEN_EDUCATION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_education); }},
         {TOKEN_PERSONALITY, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_personality); }},
         {TOKEN_LIFESTYLE, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_lifestyle); }},
         {TOKEN_IS_HEALTH, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadBool(t.m_isHealth); }},
         {TOKEN_PROVINCE, KEY_BLOCK, [](CTrait& t, CParser& p) { p.ReadObject(t.m_province); }},
         {TOKEN_COUNTRY, KEY_BLOCK, [](CTrait& t, CParser& p) { p.ReadObject(t.m_country); }},
         {TOKEN_COMBAT, KEY_VALUE,
          [](CTrait& t, CParser& p) {
              std::string word;
              p.ReadString(word);
              t.m_combat = ParseCombatEvent(word);
          }},
         {TOKEN_AI_AMBITION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_aiAmbition); }},
         {TOKEN_AI_HONOR, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_aiHonor); }},
         {TOKEN_AI_RATIONALITY, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_aiRationality); }},
         {TOKEN_AI_INNOVATIVE, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_aiInnovative); }},
         {TOKEN_CHURCH_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_churchOpinion); }},
         {TOKEN_DYNASTY_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_dynastyOpinion); }},
         {TOKEN_LIEGE_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_liegeOpinion); }},
         {TOKEN_VASSAL_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_vassalOpinion); }},
         {TOKEN_INFIDEL_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_infidelOpinion); }},
         {TOKEN_OPPOSITE_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_oppositeOpinion); }},
         {TOKEN_SAME_OPINION, KEY_VALUE, [](CTrait& t, CParser& p) { p.ReadInt(t.m_sameOpinion); }}},
        {KEY_ANY, [](CTrait& t, CParser& p) { t.CModifier::ReadField(p, p.GetKeyId()); }});
    // Keys outside the table reach the last handler. It names CModifier explicitly, since a plain
    // virtual call would come back to this method and recurse without end.
    KEYS.Dispatch(*this, parser, keyId);
}

bool CTrait::IsOppositeOf(const CTrait* other) const {
    return std::find(m_opposites.begin(), m_opposites.end(), other->GetIndex()) != m_opposites.end();
}

// Changes this side only and does not look for duplicates; ResolveReferences checks first and adds
// the other side itself.
void CTrait::AddOpposite(const CTrait* other) { m_opposites.push_back(other->GetIndex()); }

// The first matching flag decides, so the order of the tests matters: a trait that is both
// incapacitating and a health trait gets 10, not 100. One with none of these flags gets 900,
// between education and lifestyle.
int32_t CTrait::GetSortPriority() const {
    if (m_education) return 1000;
    if (m_lifestyle) return 800;
    if (m_personality) return 500;
    if (m_incapacitating) return 10;
    if (m_isHealth) return 100;
    return 900;
}

// Must run only once per trait: on a second run each resolved opinion would count as double and be
// erased.
void CTrait::ResolveReferences(const CTraitDatabase& database) {
    for (const std::string& name : m_oppositeNames) {
        CTrait* other = database.GetTrait(name);
        if (!other->IsValid()) {
            Log("trait", __LINE__, LOGCAT_ERROR)
                << "Try to make unknown trait " << name << " into opposite of " << m_key << std::endl;
        } else if (!IsOppositeOf(other)) {
            AddOpposite(other);
            // Keeps the relation symmetric. If trait 1 names trait 2, trait 1 gets index 2 and
            // trait 2 gets index 1; when trait 2 also names trait 1, the check above finds the
            // pair and adds nothing.
            if (!other->IsOppositeOf(this)) other->AddOpposite(this);
            Log("trait", __LINE__, LOGCAT_SETUP)
                << "Made " << name << " into opposite of " << m_key << std::endl;
        }
    }
    m_oppositeNames.clear();
    // The index moves on only past a kept entry, because erasing one shifts the next into its
    // place.
    for (size_t i = 0; i < m_opinions.size();) {
        SOpinion& opinion = m_opinions[i];
        CTrait* other = database.GetTrait(opinion.m_traitKey);
        // An unresolved entry has index 0, which yields the null trait, so a valid trait here
        // means the entry was resolved before.
        const CTrait* current = database.GetTraitByIndex(opinion.m_traitIndex);
        if (other->IsValid() && !current->IsValid()) {
            opinion.m_traitIndex = other->GetIndex();
            ++i;
            continue;
        }
        if (current->IsValid()) {
            Log("trait", __LINE__, LOGCAT_ERROR)
                << "Double opinion " << other->GetName() << " for trait " << m_key << std::endl;
        } else {
            Log("trait", __LINE__, LOGCAT_ERROR)
                << "Illegal opinion of " << opinion.m_traitKey << " for trait " << m_key << std::endl;
        }
        // Comes after the logging, which still reads the entry through the reference that this
        // erase invalidates.
        m_opinions.erase(m_opinions.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::string CTrait::ColouredValue(int32_t value) {
    // Only the positive form adds a sign, as to_string writes the minus itself. The letter after
    // \xA7 must not be a hex digit, or the compiler would read it as part of the escape.
    const char* colour = value > 0 ? "\xA7G+" : value < 0 ? "\xA7R" : "\xA7Y";
    return colour + std::to_string(value) + "\xA7W";
}

// With another trait the text also gets OTHER; with null it gets TRAIT and VALUE alone.
std::string CTrait::ViewLine(const char* key, int32_t value, const CTrait* other) const {
    if (other)
        return MakeFromKeyWith3(key, "TRAIT", m_name, "VALUE", ColouredValue(value), "OTHER", other->m_name);
    CInternationalizedText text(key);
    text.AddString("TRAIT", m_name);
    text.AddString("VALUE", ColouredValue(value));
    return text.GetString(GetLocalizationContext());
}

std::string CTrait::GetDynastyViewLine() const {
    return ViewLine("DYNASTY_VIEW_ON_TRAIT", m_dynastyOpinion, nullptr);
}
std::string CTrait::GetVassalViewLine() const {
    return ViewLine("VASSAL_VIEW_ON_TRAIT", m_vassalOpinion, nullptr);
}
std::string CTrait::GetLiegeViewLine() const {
    return ViewLine("TRAIT_VIEW_ON_LIEGE", m_liegeOpinion, nullptr);
}
std::string CTrait::GetOppositeViewLine(const CTrait* other) const {
    return ViewLine("OPPOSITE_TRAIT_VIEW", m_oppositeOpinion, other);
}
std::string CTrait::GetSameViewLine() const { return ViewLine("SAME_TRAIT_VIEW", m_sameOpinion, nullptr); }

std::string CTrait::GetTraitTooltip() const {
    std::string text;
    // Keeps COMBAT_NONE and any value outside the five tactics away from the name lookup.
    if (m_combat >= 0 && m_combat < COMBAT_NONE) {
        text += MakeFromKeyWith1("ENABLE_COMBAT_EVENT", "WHICH", GetCombatEventName(m_combat));
    }
    // Covers the trait's own modifier values; those of m_country and m_province are not added.
    text += CModifier::GetTooltip(2);
    return text;
}

void CreateNullTrait() {
    CreateOnce(g_nullTrait, [] { return new CNullTrait(); });
}

// Goes through CreateNullTrait on every call, so callers need no set-up of their own.
CTrait* GetNullTrait() {
    CreateNullTrait();
    return g_nullTrait.load(std::memory_order_acquire);
}

void DestroyNullTrait() { DestroyOnce(g_nullTrait); }
