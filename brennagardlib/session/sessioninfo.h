// CSessionInfo: the description of a hosted game (session name, address, port, kind, status, version).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/script/persistent.h"

// What a game is known by on the network: the session describes its own game with it, the local
// network search builds one per game it finds, and the lobby screens show them. Written as seven
// statements without an enclosing block (session_name, string_address, address, type, status, port,
// basic_type); the game name, version and flag stay on this machine.
class CSessionInfo : public CPersistent {
public:
    // Session name "INVALID", game name "NO_GAME", basic type 2, everything else empty or 0.
    CSessionInfo();
    // The session's own description: game name "Default Game", status 1, the address text, port and
    // session mode (basic type).
    CSessionInfo(const std::string& addressText, int32_t port, int32_t basicType);
    // Every field.
    CSessionInfo(const std::string& sessionName, const std::string& addressText, int32_t port,
                 const std::string& gameName, uint32_t address, int32_t type, int32_t basicType,
                 int32_t status, const CChecksum& version, bool flag);

    // Equal when address text, port and address are: one game found twice is listed once.
    bool operator==(const CSessionInfo& other) const;
    bool operator!=(const CSessionInfo& other) const { return !(*this == other); }

    // The seven statements, at the current level (no block of their own).
    int Write(CWriter& writer) const override;
    void WriteFields(CWriter& writer) const override;
    // The seven keys in any order; other keys go to the base reader.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetSessionName() const { return m_sessionName; }
    void SetSessionName(const std::string& name) { m_sessionName = name; }
    const std::string& GetGameName() const { return m_gameName; }
    void SetGameName(const std::string& name) { m_gameName = name; }
    // The address as text (dotted IPv4 or host name); may be empty when only the numeric one is known.
    const std::string& GetAddress() const { return m_addressText; }
    void SetAddress(const std::string& address) { m_addressText = address; }
    // The IPv4 address as a number, most significant byte first in its dotted form.
    uint32_t GetNumericAddress() const { return m_address; }
    void SetNumericAddress(uint32_t address) { m_address = address; }
    // The address text, or the dotted form of the numeric address when the text is empty.
    std::string GetAddressText() const;
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    // The kind of game (the value a local network search keeps descriptions by).
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    // The session mode of the host (see session.h).
    int32_t GetBasicType() const { return m_basicType; }
    void SetBasicType(int32_t basicType) { m_basicType = basicType; }
    // The host's checksum of executable and data.
    const CChecksum& GetVersion() const { return m_version; }
    void SetVersion(const CChecksum& version) { m_version = version; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    std::string m_sessionName = "INVALID";
    std::string m_gameName = "NO_GAME";
    std::string m_addressText;
    uint32_t m_address = 0;
    int32_t m_type = 0;
    int32_t m_status = 0;
    int32_t m_port = 0;
    int32_t m_basicType = 2;
    CChecksum m_version;
    bool m_flag = false;
};
