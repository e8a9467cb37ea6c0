// CCharacter: one person of the world and his save record; the null character and lookups by id.
#include "source/characters/character.h"

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/titles/landedtitle.h"

namespace {

CCharacter* g_nullCharacter = nullptr;

}  // namespace

CCharacter::CCharacter(bool skipReset) : m_demesne(this) {
    if (!skipReset) Reset();
}

CCharacter::~CCharacter() = default;

void CCharacter::CreateId(const CId& id) { SetId(id); }

void CCharacter::Reset() {
    m_rebel = false;
    m_human = false;
    m_playable = false;
    m_name.clear();
    m_birthName.clear();
    m_deathDate = CDate();
    m_demesne.Clear();
    m_aiHolder = nullptr;
    m_clan = nullptr;
    m_opinionModifiers.clear();
    m_monthlyStepDone = false;
    m_portraitRefreshPending = true;
    m_modifiersDirty = true;
    m_aiRealmEvaluation.Reset();
}

bool CCharacter::IsLivingOn(CDate date) const {
    // The death date's year is 1 or less exactly when its raw value lies below year 2 (the year is the
    // day count truncated towards zero): a comparison instead of a decomposition, since every daily pass
    // asks this of every character.
    const int64_t sinceYearZero = static_cast<int64_t>(m_deathDate.GetRaw()) - CDate::YEAR_ZERO;
    return sinceYearZero < 2 * static_cast<int64_t>(CDate::HOURS_PER_YEAR) || IsAliveOn(date);
}

bool CCharacter::IsAlive() const { return IsAliveOn(GetWorldDate()); }

bool CCharacter::IsLiving() const { return IsLivingOn(GetWorldDate()); }

void CCharacter::SetName(const std::string& name) {
    if (m_birthName.empty()) {
        m_birthName = name;
    } else {
        m_name = name;
    }
}

CLandedTitle* CCharacter::GetClan() const { return m_clan ? m_clan : GetNullLandedTitle(); }

bool CCharacter::IsClanLeader() const {
    const CLandedTitle* clan = GetClan();
    return clan->IsValid() && clan->GetHolder() == this;
}

int32_t CCharacter::GetRealmSharePercent() const {
    const CWorldContext* world = GetWorldContext();
    const int32_t all = world ? world->GetLandProvinceCount() : 0;
    // A map without land provinces gives no share, rather than a division by zero.
    if (all <= 0) return 0;
    const int64_t share = static_cast<int64_t>(m_demesne.CountProvinces(true)) * 100 / all;
    return share > 100 ? 100 : static_cast<int32_t>(share);
}

CLandedTitle* CCharacter::GetPrimaryOrEmployerTitle() const { return m_demesne.GetPrimaryTitle(); }

COpinionModifierEntryList& CCharacter::GetOrCreateOpinionModifiers(CCharacter* target) {
    std::unique_ptr<COpinionModifierEntryList>& list = m_opinionModifiers[target];
    if (!list) list = std::make_unique<COpinionModifierEntryList>();
    return *list;
}

void CCharacter::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_BIRTH_NAME, m_birthName);
    if (!m_name.empty()) writer.WriteString(TOKEN_NAME, m_name);
    if (m_rebel) writer.WriteBool(TOKEN_REBEL, true);
    writer.WriteString(TOKEN_BIRTH_DATE, m_birthDate.ToString());
    if (m_deathDate.GetRaw() != 0) writer.WriteString(TOKEN_DEATH_DATE, m_deathDate.ToString());
}

void CCharacter::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_BIRTH_NAME:
            parser.ReadString(m_birthName);
            break;
        case TOKEN_NAME:
            parser.ReadString(m_name);
            break;
        case TOKEN_REBEL:
            parser.ReadBool(m_rebel);
            break;
        case TOKEN_BIRTH_DATE:
            parser.ReadDate(m_birthDate);
            break;
        case TOKEN_DEATH_DATE:
            parser.ReadDate(m_deathDate);
            break;
        default:
            CIdHolder::ReadField(parser, keyId);
    }
}

CNullCharacter::CNullCharacter() : CCharacter(true) {}

void CreateNullCharacter() {
    if (g_nullCharacter) return;
    g_nullCharacter = new CNullCharacter();
    g_nullCharacter->SetName("NO_CHAR");
    g_nullCharacter->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(-1)));
}

CCharacter* GetNullCharacter() {
    CreateNullCharacter();
    return g_nullCharacter;
}

CCharacter* GetCharacterById(const CId& id) {
    CCharacter* character = dynamic_cast<CCharacter*>(FindById(id));
    return character ? character : GetNullCharacter();
}

CCharacter* GetCharacterById(uint32_t number) { return GetCharacterById(CId(ID_TYPE_CHARACTER, number)); }
