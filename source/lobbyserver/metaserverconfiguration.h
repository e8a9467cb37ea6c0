// CMetaServerConfiguration: the lobby server's settings (its name, the database connection, the word
// its table names are built from, the channels it starts with, a version text), one per process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CMetaServerChannel;

class CMetaServerConfiguration : public CPersistent {
public:
    // Name "metaserver", database address "localhost", word "ostrel", database port 1635, user "root",
    // no password (a server's password is never built in), no channels, empty version.
    CMetaServerConfiguration();
    ~CMetaServerConfiguration() override;

    // `channellist` (when there are channels), `name`, `address`, `game`, `port`, `version`; never the
    // user or the password.
    void WriteFields(CWriter& writer) const override;
    // The keys above and `user` and `password` (logged without the password); `game` must be a table
    // word (letters, digits, underscores) and a `channel` a name the lobby takes, else logged and kept.
    void ReadField(CParser& parser, int keyId) override;
    // Reads the settings file (script text); false, logged, when it cannot be read.
    bool ReadFile(const std::string& path);

    const std::vector<std::unique_ptr<CMetaServerChannel>>& GetChannels() const { return m_channels; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetAddress() const { return m_address; }
    const std::string& GetGame() const { return m_game; }
    const std::string& GetVersion() const { return m_version; }
    int32_t GetPort() const { return m_port; }
    const std::string& GetUser() const { return m_user; }
    const std::string& GetPassword() const { return m_password; }
    void SetGame(const std::string& game) { m_game = game; }

private:
    std::vector<std::unique_ptr<CMetaServerChannel>> m_channels;
    std::string m_name = "metaserver";
    std::string m_address = "localhost";
    std::string m_game = "ostrel";
    // Written and read as the text it is (the checksum block an older reader expected is not used).
    std::string m_version;
    int32_t m_port = 1635;
    std::string m_user = "root";
    std::string m_password;
};

// The process's configuration, built with its defaults on first use.
CMetaServerConfiguration& GetLobbyConfiguration();
