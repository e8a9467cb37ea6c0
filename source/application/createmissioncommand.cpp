// create_mission_command: its fields and the mission it creates.
#include "source/application/createmissioncommand.h"

#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/application/gamestate.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"

// Ties a command's serialized fields to the mission it creates: the field table fills the mission
// name and both scopes on reading, and Execute links the scopes and adds a CMission to the game
// state. The m_rootRead flag joins the two halves, since Execute adds nothing unless a root scope
// was read or passed to the constructor.
const SCommandDeclaration& CCreateMissionCommand::Declaration() {
    struct SRootScopeField {
        static void Read(CParser& p, CCreateMissionCommand& r) {
            auto& command = r;
            p.ReadObject(command.m_root);
            // A plain RecordObject row would leave no trace that the block was present, hence the
            // custom field.
            command.m_rootRead = true;
        }
        static void Write(CWriter& w, int key, const CCreateMissionCommand& r) {
            w.WriteObject(key, r.m_root);
        }
    };
    static const SRecordField FIELDS[] = {
        RecordField<&CCreateMissionCommand::m_mission>(TOKEN_MISSION),
        RecordObject<&CCreateMissionCommand::m_scope>(TOKEN_SCOPE),
        RecordCustom<SRootScopeField>(TOKEN_ROOT_SCOPE, RECORD_FORM_BLOCK),
    };
    static const SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CREATE_MISSION_COMMAND, SENDER_HOST, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CCreateMissionCommand::CCreateMissionCommand(const std::string& mission, const CEventScope& scope,
                                             const CEventScope& root)
    : m_mission(mission), m_scope(scope), m_root(root), m_rootRead(true) {}

void CCreateMissionCommand::Execute() {
    // Ids are resolved before the scope is linked as its own from and prev, so the links are made
    // from resolved scopes.
    m_scope.ResolveCharacterId();
    m_root.ResolveCharacterId();
    m_scope.SetFrom(m_scope);
    m_scope.SetPrev(m_scope);
    if (!m_rootRead) return;
    m_scope.SetRoot(m_root);
    CGameState* state = GetGameState();
    if (!state) return;
    const CMissionType* type = FindMissionType(m_mission);
    state->AddMission(std::make_unique<CMission>(m_scope, m_root, type));
    Log("createmissioncommand", __LINE__, LOGCAT_GAME)
        << "A mission " << type->GetName() << " is created" << std::endl;
}
