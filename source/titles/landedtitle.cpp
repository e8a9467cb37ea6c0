// CLandedTitle: a rank over land with its holder, hierarchies, laws and names; the null landed title.
#include "source/titles/landedtitle.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/map.h"
#include "source/map/namedmodifier.h"
#include "source/map/provincetemplate.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/dynasty.h"
#include "source/titles/law.h"
#include "source/titles/lawtable.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"

namespace {

// The names new characters get from a title without name lists.
const char* const FALLBACK_MALE_NAME = "Taro";
const char* const FALLBACK_FEMALE_NAME = "Hana";

// The keys that are no keywords; as writing keys they become dynamic tokens once.
const char* const KEY_SUCCESSION_LAW = "succession_law";
const char* const KEY_KINGS_PEACE = "set_the_kings_peace";
const char* const KEY_CROWN_CHARTERS = "set_crown_city_charters_only";
const char* const KEY_CIVIL_WAR_OPPONENT = "civil_war_opponent";
const char* const KEY_CANDIDATE = "candidate";
// The de facto vassals' order. The running game appends a vassal when he comes under the title; a load
// links the vassals in landed index order. Whoever walks the vassals in order (a realm's vassal list, the
// courtiers an ambition is chosen among) would walk them otherwise after a load, so the block keeps the
// order where the two differ.
const char* const KEY_VASSAL_ORDER = "vassal_order";

// True when the titles stand in ascending landed index order (the order a load links them in).
bool IsInIndexOrder(const std::vector<CLandedTitle*>& titles) {
    for (size_t i = 1; i < titles.size(); ++i) {
        if (titles[i - 1]->GetIndex() >= titles[i]->GetIndex()) return false;
    }
    return true;
}

// A fully saturated, fully bright colour of a hue drawn from a generator seeded by the index (index 0
// keeps the generator's default seed); each of red, green and blue at most 0.99.
CColor RandomHueColor(int32_t index) {
    CRandom random;
    if (index > 0) random.Seed(index);
    const float hue = static_cast<float>(random.NextUInt() % 360) / 360.0f;
    const float h = hue * 6.0f;
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    float rgb[3];
    switch (sector) {
        case 0:
            rgb[0] = 1.0f, rgb[1] = f, rgb[2] = 0.0f;
            break;
        case 1:
            rgb[0] = 1.0f - f, rgb[1] = 1.0f, rgb[2] = 0.0f;
            break;
        case 2:
            rgb[0] = 0.0f, rgb[1] = 1.0f, rgb[2] = f;
            break;
        case 3:
            rgb[0] = 0.0f, rgb[1] = 1.0f - f, rgb[2] = 1.0f;
            break;
        case 4:
            rgb[0] = f, rgb[1] = 0.0f, rgb[2] = 1.0f;
            break;
        default:
            rgb[0] = 1.0f, rgb[1] = 0.0f, rgb[2] = 1.0f - f;
            break;
    }
    for (float& part : rgb) part = std::min(part, 0.99f);
    return CColor(rgb[0], rgb[1], rgb[2], 1.0f);
}

}  // namespace

CLandedTitle::CLandedTitle(const std::string& key, int32_t index, int32_t tier)
    : CTitle(key, index), m_tier(tier), m_color(RandomHueColor(index)) {}

CLandedTitle::~CLandedTitle() = default;

int32_t CLandedTitle::GetTierOfKey(const std::string& key) {
    if (!IsTitleKey(key)) return TIER_COUNT;
    switch (key[0]) {
        case 'd':
            return TIER_DUKE;
        case 'e':
            return TIER_EMPEROR;
        case 'k':
            return TIER_KING;
        default:
            return TIER_COUNT;
    }
}

bool CLandedTitle::IsTitleKey(const std::string& key) { return key.size() >= 2 && key[1] == '_'; }

// ---------------------------------------------------------------------------------------------------------
// Save block and file

namespace {

const CLandedTitle& Self(const CPersistent& record) { return static_cast<const CLandedTitle&>(record); }

const CRecordRegistration LANDED_TITLE_RECORD({"landed title", &CLandedTitle::Table,
                                               []() -> std::unique_ptr<CPersistent> {
                                                   return std::make_unique<CLandedTitle>("k_record", 0, 4);
                                               }});

}  // namespace

SRecordTable CLandedTitle::Table() {
    typedef CLandedTitle L;
    struct SLiegeField {
        static void Read(CParser& p, CLandedTitle& r) { r.ReadLiege(p); }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            w.WriteString(key, r.GetLiegeTitle()->GetTag());
        }
    };
    struct SHolderField {
        static void Read(CParser& p, CLandedTitle& r) {
            L& title = r;
            p.ReadId(title.m_read.m_holder);
            title.m_read.m_hasHolder = true;
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) { w.WriteId(key, r.m_holderRef); }
    };
    struct SLawField {
        static void Read(CParser& p, CLandedTitle& r) {
            if (CLaw* law = CLawTable::FindValid(p.GetValueToken().GetText())) r.m_laws.push_back(law);
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            for (const CLaw* law : r.m_laws) w.WriteString(key, law->GetKey());
        }
    };
    struct SKeySuccessionLawField {
        static void Read(CParser& p, CLandedTitle& r) {
            L& title = r;
            const std::string word = p.GetValueToken().GetText();
            if (word == GetSuccessionLawKeyword(LAW_PRIMOGENITURE)) {
                title.m_successionLaw = LAW_PRIMOGENITURE;
            } else if (word == GetSuccessionLawKeyword(LAW_FEUDAL_ELECTIVE)) {
                title.m_successionLaw = LAW_FEUDAL_ELECTIVE;
            } else {
                p.ReportMalformed();
            }
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            w.WriteKeyword(key, GetTokenId(GetSuccessionLawKeyword(r.m_successionLaw)));
        }
        static void Fill(CLandedTitle& r, const CId&) { r.m_successionLaw = LAW_PRIMOGENITURE; }
    };
    struct SNominationField {
        static void Read(CParser& p, CLandedTitle& r) {
            CNomination nomination;
            p.ReadObject(nomination);
            r.m_read.m_nominations.push_back(nomination);
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            for (const CNomination& nomination : r.m_nominations) w.WriteObject(key, nomination);
        }
    };
    struct SKeyCandidateField {
        static void Read(CParser& p, CLandedTitle& r) {
            SReadId candidate;
            p.ReadId(candidate);
            r.m_read.m_candidates.push_back(candidate);
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            for (CCharacter* candidate : r.m_candidates) {
                if (candidate->IsValid()) w.WriteId(key, CObjectRef(candidate));
            }
        }
    };
    struct SPreviousField {
        static void Read(CParser& p, CLandedTitle& r) {
            SReadId previous;
            p.ReadId(previous);
            r.m_read.m_previous.push_back(previous);
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            for (CCharacter* previous : r.m_previous) {
                if (previous->IsValid() && previous->GetId().GetId() != 0)
                    w.WriteId(key, CObjectRef(previous));
            }
        }
    };
    struct SSetInvestitureField {
        static void Read(CParser& p, CLandedTitle& r) {
            L& title = r;
            if (std::string(p.GetValueToken().GetText()) == "king") {
                title.m_kingInvestiture = true;
            } else {
                title.m_headInvestiture = true;
            }
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            w.WriteKeyword(key, r.m_kingInvestiture ? TOKEN_KING : TOKEN_HEAD);
        }
        static void Fill(CLandedTitle& r, const CId&) { r.m_kingInvestiture = true; }
    };
    struct SHereditaryField {
        static void Read(CParser& p, CLandedTitle& r) {
            r.m_hereditary.emplace_back(p.GetValueToken().GetText());
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            for (const std::string& name : r.m_hereditary) w.WriteString(key, name);
        }
        static void Fill(CLandedTitle& r, const CId&) { r.m_hereditary = {"Nobunaga", "Hideyoshi"}; }
    };
    struct SFactionField {
        static void Read(CParser& p, CLandedTitle& r) { r.ReadFaction(p); }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            w.WriteInt(key, r.m_relations->GetFaction());
        }
    };
    struct SRelationField {
        static void Read(CParser& p, CLandedTitle& r) { r.ReadRelation(p); }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            const L& title = r;
            for (const auto& pair : title.m_relations->GetPairs()) {
                if (pair.second <= title.GetIndex() && pair.first->HasContent())
                    w.WriteObject(key, *pair.first);
            }
        }
    };
    struct SKeyCivilWarOpponentField {
        static void Read(CParser& p, CLandedTitle& r) { r.ReadCivilWarOpponent(p); }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            w.WriteString(key, r.GetCivilWarOpponent()->GetTag());
        }
        static void Fill(CLandedTitle& r, const CId& reference) {
            r.m_civilWarOpponent = GetCharacterById(reference)->GetClan();
        }
    };
    struct SKeyVassalOrderField {
        static void Read(CParser& p, CLandedTitle& r) {
            L& title = r;
            title.m_read.m_vassalOrderLine = p.GetLineNumber();
            title.m_read.m_vassalOrder.clear();
            p.ReadIntList(title.m_read.m_vassalOrder);
        }
        static void Write(CWriter& w, int key, const CLandedTitle& r) {
            std::vector<int> order;
            for (const CLandedTitle* vassal : r.m_deFactoVassals)
                order.push_back(static_cast<int>(vassal->GetIndex()));
            w.WriteIntList(key, order);
        }
    };
    // The holder, the previous holders, the candidates, the nominations and the liege wait for the link
    // pass; a filled record names none of them (reading one alone links it at once).
    static const SRecordField FIELDS[] = {
        RecordCustom<SLiegeField>(TOKEN_LIEGE, RECORD_FORM_VALUE,
                                  [](const CPersistent& r) { return Self(r).GetLiegeTitle()->IsValid(); }),
        RecordCustom<SHolderField>(TOKEN_HOLDER, RECORD_FORM_ANY,
                                   [](const CPersistent& r) { return Self(r).GetHolder()->IsValid(); }),
        // A law by its key; a key of no valid law is passed over.
        RecordCustom<SLawField>(TOKEN_LAW, RECORD_FORM_VALUE),
        // The succession law survives a save: a loaded title is reset to feudal elective first, so only
        // another law is written. A word of no succession law is malformed.
        RecordCustom<SKeySuccessionLawField>(
            GetTokenId(KEY_SUCCESSION_LAW), RECORD_FORM_VALUE,
            [](const CPersistent& r) { return Self(r).m_successionLaw != LAW_FEUDAL_ELECTIVE; }),
        RecordCustom<SNominationField>(TOKEN_NOMINATION, RECORD_FORM_BLOCK),
        // The line of succession as last computed: it is refreshed only when the holder's titles change,
        // so a loaded game keeps it rather than computing it anew on another day.
        RecordCustom<SKeyCandidateField>(GetTokenId(KEY_CANDIDATE), RECORD_FORM_ANY),
        RecordField<&L::m_successionLawDate>(
            TOKEN_SUCC_LAW_DATE,
            [](const CPersistent& r) { return Self(r).m_successionLawDate.GetYear() > 10; }),
        // The previous holders of a title of tier 3 to 5.
        RecordCustom<SPreviousField>(TOKEN_PREVIOUS, RECORD_FORM_ANY,
                                     [](const CPersistent& r) { return Self(r).m_tier >= TIER_DUKE; }),
        RecordField<&L::m_crownCityChartersOnly>(GetTokenId(KEY_CROWN_CHARTERS),
                                                 &WhenSet<&L::m_crownCityChartersOnly>),
        RecordField<&L::m_kingsPeace>(GetTokenId(KEY_KINGS_PEACE), &WhenSet<&L::m_kingsPeace>),
        // The king's or the head's investiture: "king" names the king's, any other word the head's.
        RecordCustom<SSetInvestitureField>(
            TOKEN_SET_INVESTITURE, RECORD_FORM_VALUE,
            [](const CPersistent& r) { return Self(r).m_kingInvestiture || Self(r).m_headInvestiture; }),
        RecordCustom<SHereditaryField>(TOKEN_HEREDITARY, RECORD_FORM_VALUE),
        // Clan relations: the faction (when not NO_FACTION) and the relations held with lower-indexed titles.
        RecordCustom<SFactionField>(TOKEN_FACTION, RECORD_FORM_ANY,
                                    [](const CPersistent& r) {
                                        const L& title = Self(r);
                                        return title.m_relations &&
                                               title.m_relations->GetFaction() != CTitleRelations::NO_FACTION;
                                    }),
        // Each relation is written once, by the party with the larger index; a clan's relation with
        // itself (a hostage whose cached clan took him) by the clan.
        RecordCustom<SRelationField>(TOKEN_RELATION, RECORD_FORM_ANY,
                                     [](const CPersistent& r) { return Self(r).m_relations != nullptr; }),
        RecordCustom<SKeyCivilWarOpponentField>(
            GetTokenId(KEY_CIVIL_WAR_OPPONENT), RECORD_FORM_VALUE,
            [](const CPersistent& r) { return Self(r).GetCivilWarOpponent()->IsValid(); }),
        RecordCustom<SKeyVassalOrderField>(
            GetTokenId(KEY_VASSAL_ORDER), RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return !IsInIndexOrder(Self(r).m_deFactoVassals); }),
    };
    return RecordTable(FIELDS);
}

void CLandedTitle::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CLandedTitle::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CLandedTitle>())) return;
    // The keys of the titles file that a save does not hold.
    using L = CLandedTitle;
    using P = CParser;
    static const CKeyTable<L> KEYS(
        {{TOKEN_COLOR, KEY_BLOCK,
          [](L& t, P& p) {
              p.ReadObject(t.m_color);
              t.m_colors[0] = t.m_color;
              t.m_colorRead = true;
          }},
         {TOKEN_COLOR2, KEY_BLOCK, [](L& t, P& p) { p.ReadObject(t.m_colors[1]); }},
         {TOKEN_CAPITAL, KEY_VALUE, [](L& t, P& p) { p.ReadInt(t.m_capital); }},
         {TOKEN_ARMY, KEY_VALUE, [](L& t, P& p) { p.ReadInt(t.m_army); }},
         {TOKEN_NAVY, KEY_VALUE, [](L& t, P& p) { p.ReadInt(t.m_navy); }},
         {TOKEN_REBEL, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_rebel); }},
         {TOKEN_PIRATE, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_pirate); }},
         {TOKEN_MODIFIER, KEY_VALUE,
          [](L& t, P& p) {
              const CNamedModifier* modifier =
                  CStaticModifierManager::GetInstance()->GetModifier(p.GetValueToken().GetText());
              if (modifier) t.m_staticModifier = modifier;
          }},
         {TOKEN_TITLE, KEY_VALUE, [](L& t, P& p) { p.ReadString(t.m_titleText); }},
         {TOKEN_FOA, KEY_VALUE, [](L& t, P& p) { p.ReadString(t.m_formOfAddress); }},
         {TOKEN_MALE_NAMES, KEY_LIST,
          [](L& t, P& p) { t.m_maleNames.emplace_back(p.GetValueToken().GetText()); }},
         {TOKEN_FEMALE_NAMES, KEY_LIST,
          [](L& t, P& p) { t.m_femaleNames.emplace_back(p.GetValueToken().GetText()); }},
         {TOKEN_IS_CLAN_LEADER, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_clanLeader); }},
         {TOKEN_LANDLESS, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_landless); }},
         {TOKEN_INDEPENDENT, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_independent); }},
         {TOKEN_PRIMARY, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_primary); }},
         {TOKEN_SHORT_NAME, KEY_VALUE, [](L& t, P& p) { p.ReadBool(t.m_shortName); }},
         {TOKEN_HISTORICAL_LAW, KEY_VALUE,
          [](L& t, P& p) { t.m_historicalLaws.emplace_back(p.GetValueToken().GetText()); }}},
        {KEY_ANY, [](L& t, P& p) {
             const std::string key = p.GetKeyToken().GetText();
             if (IsTitleKey(key)) {
                 if (p.IsBlockStatement()) {
                     t.ReadNestedTitle(p);
                 } else {
                     p.ReportMalformed();
                 }
                 return;
             }
             // A plain number is accepted and ignored.
             if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos) {
                 p.SkipValue();
                 return;
             }
             t.CTitle::ReadField(p, p.GetKeyId());
         }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CLandedTitle::ReadNestedTitle(CParser& parser) {
    const std::string key = parser.GetKeyToken().GetText();
    CLandedTitle* vassal = GetTitleDatabase()->CreateLandedTitle(key, GetTierOfKey(key));
    AddDeJureVassal(vassal);
    parser.ReadObject(*vassal);
    if (!vassal->m_colorRead) vassal->m_color = m_color;
}

void CLandedTitle::PostRead() {
    // A block read alone is linked at once; within a whole save the world's link pass links it.
    if (!IsWorldBeingRead()) {
        LinkReadCharacters(std::string());
        LinkReadLiege();
        ApplyReadVassalOrder(std::string());
    }
    // The clans (tiers 4 and 5) take the name of their holder's dynasty here once dynasties exist.
}

// ---------------------------------------------------------------------------------------------------------
// Names and colours

std::string CLandedTitle::GetName() const {
    // A held clan title is named after its holder's house: "Clan Asahara", "House Kiriya".
    const CCharacter* holder = GetHolder();
    if ((m_tier == TIER_EMPEROR || m_tier == TIER_KING) && IsValidCharacter(holder))
        return LocalizeKey(m_tier == TIER_EMPEROR ? "e_clan" : "k_clan") + " " +
               holder->GetDynasty()->GetDisplayName();
    if (m_shortName || m_landless) return GetLocalizedName();
    return LocalizeKey(GetTierPrefix(m_tier)) + " " + GetLocalizedName();
}

std::string CLandedTitle::GetAdjective() const { return LocalizeKey(GetTag() + "_adj"); }

std::string CLandedTitle::GetMaleName(int32_t n) const {
    if (m_maleNames.empty()) return FALLBACK_MALE_NAME;
    return m_maleNames[static_cast<size_t>(n) % m_maleNames.size()];
}

std::string CLandedTitle::GetFemaleName(int32_t n) const {
    if (m_femaleNames.empty()) return FALLBACK_FEMALE_NAME;
    return m_femaleNames[static_cast<size_t>(n) % m_femaleNames.size()];
}

void CLandedTitle::SetProvince(int32_t provinceId) {
    m_province = provinceId;
    if (provinceId <= 0) return;
    const CMap* map = CMap::GetCurrent();
    const CProvinceTemplate* province = map ? map->GetProvinceTemplate(provinceId) : nullptr;
    if (province) SetLocalizedName(province->GetName());
}

// ---------------------------------------------------------------------------------------------------------
// Holder

void CLandedTitle::AssignHolder(CCharacter* holder) {
    if (holder && !holder->IsValid()) holder = nullptr;
    if (holder) holder->MarkTitleHolder();
    m_holder = holder;
    m_holderRef.SetObject(holder);
}

// ---------------------------------------------------------------------------------------------------------
// Line of succession
// Each character also keeps the titles whose line he heads and those in which he stands further back;
// the four operations below tell him once the character record keeps those two lists.

CCharacter* CLandedTitle::GetHeir() const {
    return m_candidates.empty() ? GetNullCharacter() : m_candidates.front();
}

void CLandedTitle::AddCandidate(CCharacter* character) {
    if (std::find(m_candidates.begin(), m_candidates.end(), character) == m_candidates.end())
        m_candidates.push_back(character);
}

void CLandedTitle::AddCandidates(const std::vector<CCharacter*>& characters) {
    for (CCharacter* character : characters) AddCandidate(character);
}

void CLandedTitle::RemoveCandidate(CCharacter* character) {
    m_candidates.erase(std::remove(m_candidates.begin(), m_candidates.end(), character), m_candidates.end());
}

void CLandedTitle::ClearCandidates() { m_candidates.clear(); }

// ---------------------------------------------------------------------------------------------------------
// Laws

void CLandedTitle::RemoveHistoricalLaw(const std::string& name) {
    auto found = std::find(m_historicalLaws.begin(), m_historicalLaws.end(), name);
    if (found != m_historicalLaws.end()) m_historicalLaws.erase(found);
}

void CLandedTitle::SetHereditary(const std::string& name, bool on) {
    auto found = std::find(m_hereditary.begin(), m_hereditary.end(), name);
    if (on && found == m_hereditary.end()) m_hereditary.push_back(name);
    if (!on && found != m_hereditary.end()) m_hereditary.erase(found);
}

void CLandedTitle::RecalculateLawModifier() {
    if (m_tier != TIER_EMPEROR) return;
    m_modifier.Clear();
    for (const CLaw* law : m_laws) {
        if (law->IsDeJureLaw()) m_modifier.Add(*law);
    }
}

void CLandedTitle::AddOtherLawModifiers(CModifier& set) const {
    for (const CLaw* law : m_laws) {
        if (!law->IsDeJureLaw()) set.Add(*law);
    }
}

CLandedTitle* CLandedTitle::GetCivilWarOpponent() const {
    return m_civilWarOpponent ? m_civilWarOpponent : GetNullLandedTitle();
}

// ---------------------------------------------------------------------------------------------------------
// Templates and reset

void CLandedTitle::CopyFrom(const CLandedTitle& source) {
    m_deJureLiege = source.m_deJureLiege;
    m_deJureVassals.insert(m_deJureVassals.end(), source.m_deJureVassals.begin(),
                           source.m_deJureVassals.end());
    m_tier = source.m_tier;
    m_colorRead = source.m_colorRead;
    for (int i = 0; i < 3; ++i) m_colors[i] = source.m_colors[i];
    m_holder = source.m_holder;
    if (m_holder) m_holder->MarkTitleHolder();
    m_holderRef = source.m_holderRef;
    m_successionLaw = source.m_successionLaw;
    m_historicalLaws = source.m_historicalLaws;
    m_modifier = source.m_modifier;
    m_staticModifier = source.m_staticModifier;
    m_titleText = source.m_titleText;
    m_formOfAddress = source.m_formOfAddress;
    m_shortName = source.m_shortName;
    m_kingInvestiture = source.m_kingInvestiture;
    m_headInvestiture = source.m_headInvestiture;
    m_kingsPeace = source.m_kingsPeace;
    m_crownCityChartersOnly = source.m_crownCityChartersOnly;
    m_hereditary = source.m_hereditary;
    m_landless = source.m_landless;
    m_primary = source.m_primary;
    m_independent = source.m_independent;
    m_army = source.m_army;
    m_navy = source.m_navy;
    m_capital = source.m_capital;
    // The colour is this title's own hue; the names for new characters are the template's.
    m_color = RandomHueColor(GetIndex());
    m_maleNames = source.m_maleNames;
    m_femaleNames = source.m_femaleNames;
}

void CLandedTitle::Reset() {
    m_read = SReadLinks();
    m_civilWarOpponent = nullptr;
    m_deFactoLiege = nullptr;
    m_deFactoVassals.clear();
    AssignHolder(nullptr);
    m_modifier.Clear();
    m_successionLaw = LAW_FEUDAL_ELECTIVE;
    m_laws.clear();
    ClearCandidates();
    m_hereditary.clear();
    m_kingInvestiture = false;
    m_headInvestiture = false;
    m_kingsPeace = false;
    m_crownCityChartersOnly = false;
    m_successionLawDate = CDate();
    m_previous.clear();
    // Relations are unlinked and deleted without being dissolved: the wars they name are gone already.
    m_relations.reset();
    m_nominations.clear();
    // The title history is emptied here once it exists.
}

CLandedTitle::SPlayState CLandedTitle::GetPlayState() const {
    return {m_holder,
            m_deFactoLiege,
            m_deFactoVassals,
            m_civilWarOpponent,
            m_modifier,
            m_successionLaw,
            m_candidates,
            m_laws,
            m_hereditary,
            {m_kingInvestiture, m_headInvestiture, m_kingsPeace, m_crownCityChartersOnly},
            m_successionLawDate,
            m_previous,
            m_nominations};
}

void CLandedTitle::SetPlayState(const SPlayState& state) {
    AssignHolder(state.m_holder);
    m_deFactoLiege = state.m_deFactoLiege;
    m_deFactoVassals = state.m_deFactoVassals;
    m_civilWarOpponent = state.m_civilWarOpponent;
    m_modifier = state.m_modifier;
    m_successionLaw = state.m_successionLaw;
    m_candidates = state.m_candidates;
    m_laws = state.m_laws;
    m_hereditary = state.m_hereditary;
    m_kingInvestiture = state.m_flags[0];
    m_headInvestiture = state.m_flags[1];
    m_kingsPeace = state.m_flags[2];
    m_crownCityChartersOnly = state.m_flags[3];
    m_successionLawDate = state.m_successionLawDate;
    m_previous = state.m_previous;
    m_nominations = state.m_nominations;
}

CLandedTitlesSnapshot::CLandedTitlesSnapshot() {
    const std::vector<CLandedTitle*>& titles = GetTitleDatabase()->GetLandedTitles();
    // Room for every title at once: a growing list would copy each state taken so far, lists and all.
    m_states.reserve(titles.size());
    for (CLandedTitle* title : titles) m_states.emplace_back(title, title->GetPlayState());
}

void CLandedTitlesSnapshot::Restore() const {
    for (const auto& entry : m_states) entry.first->SetPlayState(entry.second);
}

CNullLandedTitle::CNullLandedTitle() : CLandedTitle("---", 0, 2) {}

namespace {
std::atomic<CLandedTitle*> g_nullLandedTitle{nullptr};
}

void CreateNullLandedTitle() {
    CreateOnce(g_nullLandedTitle, [] { return new CNullLandedTitle(); });
}

CLandedTitle* GetNullLandedTitle() {
    CreateNullLandedTitle();
    return g_nullLandedTitle.load(std::memory_order_acquire);
}

std::string GetTierName(int32_t tier) {
    static const char* const NAMES[] = {"baron", "count", "duke", "king", "emperor"};
    return tier >= 1 && tier <= 5 ? NAMES[tier - 1] : "";
}

std::string GetTierPrefix(int32_t tier) {
    static const char* const PREFIXES[] = {"barony_of", "county_of", "duchy_of", "kingdom_of", "empire_of"};
    return tier >= 1 && tier <= 5 ? PREFIXES[tier - 1] : "";
}
