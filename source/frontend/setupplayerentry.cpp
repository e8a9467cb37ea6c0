// CSetupPlayerEntry: a player's row.
#include "source/frontend/setupplayerentry.h"

#include <utility>

#include "brennagardlib/network/largefiletransfer.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/frontend/frontendview.h"

// The player's record is copied, so later changes to the caller's record don't reach the row.
CSetupPlayerEntry::CSetupPlayerEntry(const SPlayerView& player, bool serverRow)
    : m_player(player), m_serverRow(serverRow) {}
// The move members and the destructor are defaulted here and not in the header, where
// CLargeFileTransfer is only declared: deleting it through the unique_ptr needs the full type.
CSetupPlayerEntry::CSetupPlayerEntry(CSetupPlayerEntry&& other) noexcept = default;
CSetupPlayerEntry& CSetupPlayerEntry::operator=(CSetupPlayerEntry&& other) noexcept = default;
CSetupPlayerEntry::~CSetupPlayerEntry() = default;

void CSetupPlayerEntry::SetTransfer(std::unique_ptr<CLargeFileTransfer> transfer) {
    m_transfer = std::move(transfer);
}

std::string CSetupPlayerEntry::ProgressText(float fraction, bool done) {
    // The cast cuts the fraction off, so 0.555 shows as 55.
    const int32_t percent = static_cast<int32_t>(fraction * 100.0f);
    // The colour marks of the game's texts: \xA7G green, \xA7Y yellow, \xA7W white.
    return std::string(done ? "\xA7G" : "\xA7Y") +
           LocalizeKeyWithArgs("SAVE_PROG", "VALUE", std::to_string(percent), std::string(), std::string()) +
           "\xA7W";
}

SFrontEndListEntry CSetupPlayerEntry::MakeRow(const std::string& name) const {
    SFrontEndListEntry row;
    row.type = m_serverRow ? SERVER_ROW_TYPE : ROW_TYPE;
    row.texts.emplace_back("name", name);
    row.texts.emplace_back("save_progress", std::string());
    // The machine id lets a click on the row's buttons be traced back to its player.
    row.userValue = m_player.machineId;
    return row;
}
