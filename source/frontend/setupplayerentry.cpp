// CSetupPlayerEntry: a player's row.
#include "source/frontend/setupplayerentry.h"

#include "source/frontend/frontendview.h"

SFrontEndListEntry CSetupPlayerEntry::MakeRow(const std::string& name) const {
    SFrontEndListEntry row;
    row.type = m_serverRow ? SERVER_ROW_TYPE : ROW_TYPE;
    row.texts.emplace_back("name", name);
    row.texts.emplace_back("save_progress", std::string());
    row.userValue = m_player.machineId;
    return row;
}
