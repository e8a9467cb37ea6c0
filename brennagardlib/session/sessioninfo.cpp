// CSessionInfo: the default description and the text form of its address.
#include "brennagardlib/session/sessioninfo.h"

namespace {

const char* const DEFAULT_GAME_NAME = "Default Game";

}  // namespace

CSessionInfo::CSessionInfo() : m_gameName(DEFAULT_GAME_NAME) {}

CSessionInfo::CSessionInfo(const std::string& address, int32_t port, int32_t mode)
    : m_gameName(DEFAULT_GAME_NAME), m_address(address), m_port(port), m_mode(mode) {}

std::string CSessionInfo::GetAddressText() const {
    if (!m_address.empty()) return m_address;
    return std::to_string((m_numericAddress >> 24) & 0xFF) + "." +
           std::to_string((m_numericAddress >> 16) & 0xFF) + "." +
           std::to_string((m_numericAddress >> 8) & 0xFF) + "." + std::to_string(m_numericAddress & 0xFF);
}
