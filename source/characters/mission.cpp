// CMission: creating a mission, its save form and its tests.
#include "source/characters/mission.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/charactermanager.h"
#include "source/characters/missiontype.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"

// Keeps one mission's type and the two scopes it was created in, and runs the scripts of that type
// in them. The creation scope is linked to the root scope first, so that scripts run in it can
// reach the root scope. The taker and success tests and the success effect run in a scope the
// caller hands in, which is tied to the stored pair just before. Reading restores type and scopes
// field by field; in a whole-world read the characters are found afterwards by LinkAfterRead.
CMission::CMission() : m_type(GetMissionDatabase()->GetNullType()), m_creation(0), m_root(0) { LinkScopes(); }

// A null type becomes "no_mission", so m_type can be used without a null test.
CMission::CMission(const CEventScope& creation, const CEventScope& root, const CMissionType* type)
    : m_type(type ? type : GetMissionDatabase()->GetNullType()), m_creation(creation), m_root(root) {
    // Before the creation effect, which may follow ROOT, FROM or PREV out of the creation scope.
    LinkScopes();
    m_type->GetCreationEffect().Execute(m_creation);
}

CMission::~CMission() = default;

void CMission::LinkScopes() {
    m_creation.SetRoot(m_root);
    m_creation.SetFrom(m_creation);
    m_creation.SetPrev(m_creation);
    m_root.SetRoot(m_root);
    m_root.SetFrom(m_root);
    m_root.SetPrev(m_root);
}

void CMission::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_TYPE, m_type->GetName());
    writer.WriteObject(TOKEN_CREATION_SCOPE, m_creation);
    writer.WriteObject(TOKEN_CREATION_ROOT_SCOPE, m_root);
}

void CMission::ReadField(CParser& parser, int keyId) {
    using T = CMission;
    static const CKeyTable<T> KEYS({{TOKEN_TYPE, KEY_VALUE,
                                     [](T& t, CParser& p) {
                                         std::string name;
                                         p.ReadString(name);
                                         t.m_type = FindMissionType(name);
                                         // Set for an unknown name too: together with the type's
                                         // IsValid it tells a block with a bad type from one that
                                         // named none.
                                         t.m_typeRead = true;
                                         if (t.m_type->IsValid()) return;
                                         // Mended: a type that names none was kept as no mission.
                                         Log("mission", __LINE__, LOGCAT_ERROR)
                                             << "Unknown mission type '" << name
                                             << "', the mission dropped, in file " << p.GetFileName() << " : "
                                             << p.GetLineNumber() << std::endl;
                                     }},
                                    {TOKEN_CREATION_SCOPE, KEY_BLOCK,
                                     [](T& t, CParser& p) {
                                         p.ReadObject(t.m_creation);
                                         // In a whole-world read the character's own block may
                                         // still be to come, so the id waits for LinkAfterRead.
                                         if (!IsWorldBeingRead()) t.m_creation.ResolveCharacterId();
                                         t.LinkScopes();
                                     }},
                                    {TOKEN_CREATION_ROOT_SCOPE, KEY_BLOCK, [](T& t, CParser& p) {
                                         p.ReadObject(t.m_root);
                                         if (!IsWorldBeingRead()) t.m_root.ResolveCharacterId();
                                         t.LinkScopes();
                                     }}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CMission::LinkAfterRead() {
    m_creation.ResolveCharacterId();
    m_root.ResolveCharacterId();
    LinkScopes();
}

// Overwrites ROOT and FROM of the caller's scope and does not restore them; its subject stays the
// character to be tested or rewarded.
void CMission::LinkTo(CEventScope& scope) const {
    scope.SetRoot(m_creation);
    scope.SetFrom(m_root);
}

bool CMission::IsPotentialTaker(CEventScope& scope) const {
    LinkTo(scope);
    return m_type->GetPotentialTaker().Evaluate(scope);
}

bool CMission::IsSuccessful(CEventScope& scope) const {
    LinkTo(scope);
    return m_type->GetSuccessTrigger().Evaluate(scope);
}

void CMission::ApplySuccess(CEventScope& scope) const {
    LinkTo(scope);
    m_type->GetSuccessEffect().Execute(scope);
}

// Evaluates the trigger in the stored creation scope itself, so no caller's scope is needed.
bool CMission::HasLapsed() const { return !m_type->GetCreationTrigger().Evaluate(m_creation); }

void CMission::SetRootCharacter(CCharacter* character) { m_root.SetCharacter(character); }
