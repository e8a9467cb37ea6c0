// CSessionInfo: the default description, its statements and the text form of its address.
#include "brennagardlib/session/sessioninfo.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// Holds one game's description as a flat record that can be built, compared, written as script
// statements and read back. WriteFields and ReadField have to agree on each key and its value
// kind, because one parses what the other writes. The game name, version and flag are in neither,
// so reading leaves them as the object had them.
const char* const DEFAULT_GAME_NAME = "Default Game";
// The status of a session's own description.
constexpr int32_t OWN_STATUS = 1;

}  // namespace

CSessionInfo::CSessionInfo() = default;

// The session name, numeric address and type are not set here and keep their member defaults, so
// the name stays "INVALID" until SetSessionName.
CSessionInfo::CSessionInfo(const std::string& addressText, int32_t port, int32_t basicType)
    : m_gameName(DEFAULT_GAME_NAME),
      m_addressText(addressText),
      m_status(OWN_STATUS),
      m_port(port),
      m_basicType(basicType) {}

CSessionInfo::CSessionInfo(const std::string& sessionName, const std::string& addressText, int32_t port,
                           const std::string& gameName, uint32_t address, int32_t type, int32_t basicType,
                           int32_t status, const CChecksum& version, bool flag)
    : m_sessionName(sessionName),
      m_gameName(gameName),
      m_addressText(addressText),
      m_address(address),
      m_type(type),
      m_status(status),
      m_port(port),
      m_basicType(basicType),
      m_version(version),
      m_flag(flag) {}

bool CSessionInfo::operator==(const CSessionInfo& other) const {
    return m_addressText == other.m_addressText && m_port == other.m_port && m_address == other.m_address;
}

int CSessionInfo::Write(CWriter& writer) const {
    WriteFields(writer);
    return 0;
}

void CSessionInfo::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_PORT, m_port);
    writer.WriteInt(TOKEN_TYPE, m_type);
    writer.WriteString(TOKEN_STRING_ADDRESS, m_addressText);
    writer.WriteInt(TOKEN_STATUS, m_status);
    writer.WriteString(TOKEN_SESSION_NAME, m_sessionName);
    writer.WriteUnsigned(TOKEN_ADDRESS, m_address);
    writer.WriteInt(TOKEN_BASIC_TYPE, m_basicType);
}

// Handles one key per call; a field whose key never comes keeps its earlier value.
void CSessionInfo::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_PORT:
            parser.ReadInt(m_port);
            break;
        case TOKEN_TYPE:
            parser.ReadInt(m_type);
            break;
        case TOKEN_STRING_ADDRESS:
            parser.ReadString(m_addressText);
            break;
        case TOKEN_STATUS:
            parser.ReadInt(m_status);
            break;
        case TOKEN_SESSION_NAME:
            parser.ReadString(m_sessionName);
            break;
        case TOKEN_ADDRESS:
            parser.ReadUnsigned(m_address);
            break;
        case TOKEN_BASIC_TYPE:
            parser.ReadInt(m_basicType);
            break;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

std::string CSessionInfo::GetAddressText() const {
    if (!m_addressText.empty()) return m_addressText;
    return std::to_string((m_address >> 24) & 0xFF) + "." + std::to_string((m_address >> 16) & 0xFF) + "." +
           std::to_string((m_address >> 8) & 0xFF) + "." + std::to_string(m_address & 0xFF);
}
