// CMetaServerChannel: one chat room of the lobby. Its record (name, type, password) travels in the
// channel list; its members and their coming, going and talking are the server's (defined with the
// server, in source/lobbyserver/metaserverchannel.cpp), which alone calls them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CMetaServerUser;

class CMetaServerChannel : public CPersistent {
public:
    // No name, type 1, no password, no members (a channel record read from a list or a file).
    CMetaServerChannel() = default;
    // Type 0 for a channel the join command creates; no password.
    CMetaServerChannel(const std::string& name, int32_t type) : m_name(name), m_type(type) {}
    // The record only: a copy has no members.
    CMetaServerChannel(const CMetaServerChannel& other)
        : CPersistent(other), m_name(other.m_name), m_type(other.m_type), m_password(other.m_password) {}
    CMetaServerChannel& operator=(const CMetaServerChannel&) = delete;

    // `name`, `type`, `password`.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    std::string GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(const std::string& password) { m_password = password; }
    const std::vector<CMetaServerUser*>& GetMembers() const { return m_members; }

    // ---- The server's (source/lobbyserver) ----
    // Admits the user with the exact password; already a member: true and nothing sent. A new member:
    // every member (the new one included) is told, the new one gets the member list.
    bool Join(CMetaServerUser* user, const std::string& password);
    // Tells every member (the leaver included), then removes the user.
    void Leave(CMetaServerUser* user);
    // A line to every member, the speaker included; a "/" line earns the speaker "Illegal Command!".
    void Say(CMetaServerUser* user, const std::string& text);

private:
    std::vector<CMetaServerUser*> m_members;
    std::string m_name;
    int32_t m_type = 1;
    std::string m_password;
};
