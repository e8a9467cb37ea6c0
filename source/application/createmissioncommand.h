// create_mission_command: creates a mission of the named type in the scope and root scope it carries and
// appends it to the game state's missions.
#pragma once

#include <string>

#include "brennagardlib/session/declaredcommand.h"
#include "source/application/controlcommand.h"
#include "source/characters/eventscope.h"

class CMissionType;

// Only the host sends it; a command whose root scope was not read does nothing. A type the mission
// database lacks gives "no_mission".
class CCreateMissionCommand : public TDeclaredCommand<CCreateMissionCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CCreateMissionCommand() = default;
    CCreateMissionCommand(const std::string& mission, const CEventScope& scope, const CEventScope& root);
    void Execute() override;
    bool HasRootScope() const { return m_rootRead; }

protected:
    bool IsValidHere() const override { return m_rootRead; }

private:
    std::string m_mission;
    CEventScope m_scope;
    CEventScope m_root;
    bool m_rootRead = false;
};
