// CSessionInfo: the description of a hosted game (name, host, address, port, mode, flags, checksum).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/checksum.h"

// What a game is known by on the network: the endpoints answer game-information requests with the
// session's description, and a LAN search lists the descriptions it found. A plain value.
class CSessionInfo {
public:
    // Game name "Default Game", everything else empty or 0.
    CSessionInfo();
    // The game name "Default Game" with the address, port and mode.
    CSessionInfo(const std::string& address, int32_t port, int32_t mode);

    // The game's name.
    const std::string& GetGameName() const { return m_gameName; }
    void SetGameName(const std::string& name) { m_gameName = name; }
    // The host's (player's) name.
    const std::string& GetHostName() const { return m_hostName; }
    void SetHostName(const std::string& name) { m_hostName = name; }
    // The address as text; may be empty when only the numeric address is known.
    const std::string& GetAddress() const { return m_address; }
    void SetAddress(const std::string& address) { m_address = address; }
    // The IPv4 address as a number, most significant byte first in its dotted form.
    uint32_t GetNumericAddress() const { return m_numericAddress; }
    void SetNumericAddress(uint32_t address) { m_numericAddress = address; }
    // The address text, or the dotted form of the numeric address when the text is empty.
    std::string GetAddressText() const;
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    // The session mode of the host (see session.h).
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    // The value a LAN search keeps descriptions by (CSession::StartLanSearch).
    int32_t GetFilter() const { return m_filter; }
    void SetFilter(int32_t filter) { m_filter = filter; }
    // The host's checksum of executable and data.
    const CChecksum& GetChecksum() const { return m_checksum; }
    void SetChecksum(const CChecksum& checksum) { m_checksum = checksum; }

private:
    std::string m_gameName;
    std::string m_hostName;
    std::string m_address;
    uint32_t m_numericAddress = 0;
    int32_t m_port = 0;
    int32_t m_mode = 0;
    int32_t m_flags = 0;
    int32_t m_filter = 0;
    CChecksum m_checksum;
};
