// The lobby's login and user messages: logging in and out, keeping the login alive, the refused
// credentials notice, the message of the day, the list requests and the user look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/lobby/metaservercommand.h"
#include "source/lobby/metaserverrecords.h"

// `requestlogin` (C→S): the user name, the digest of the typed password and the object that takes the
// answer; the credentials are still being established and are not carried.
class CRequestLoginMessage : public TDeclaredCommand<CRequestLoginMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CRequestLoginMessage();
    CRequestLoginMessage(const std::string& name, const std::string& plainPassword, CIdHolder* client);
    void Execute() override;
    const std::string& GetUserName() const { return m_name; }
    const std::string& GetPasswordDigest() const { return m_password; }
    const CNamedObjectRef& GetLoginClient() const { return m_loginClient; }

protected:
    bool CarriesCredentials() const override { return false; }

private:
    std::string m_name;
    std::string m_password;
    CNamedObjectRef m_loginClient;
};

// `loginresponce` (S→C): the result code, the user's number and kind, to the object that asked.
class CLoginResponseMessage : public TDeclaredCommand<CLoginResponseMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CLoginResponseMessage() = default;
    CLoginResponseMessage(int32_t result, const CNamedObjectRef& client, uint32_t user, int32_t kind,
                          uint32_t address, uint16_t port);
    void Execute() override;
    int32_t GetResult() const { return m_result; }
    uint32_t GetUser() const { return m_user; }
    int32_t GetKind() const { return m_kind; }

private:
    CNamedObjectRef m_loginClient;
    int32_t m_result = 0;
    uint32_t m_user = 0;
    int32_t m_kind = 0;
};

// `ingamelogin` (C→S): a login without an answer.
class CInGameLoginMessage : public TDeclaredCommand<CInGameLoginMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CInGameLoginMessage() = default;
    void Execute() override;
    const std::string& GetUserName() const { return m_name; }
    const std::string& GetPasswordDigest() const { return m_password; }

private:
    std::string m_name;
    std::string m_password;
};

// `logout` (C→S): the user named logs out.
class CLogoutMessage : public TDeclaredCommand<CLogoutMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CLogoutMessage() = default;
    CLogoutMessage(const std::string& user, const std::string& plainPassword);
    void Execute() override;
    const std::string& GetUserName() const { return m_name; }

private:
    std::string m_name;
};

// `keepalive` (C→S): only the credentials; a pass restarts the user's idle count.
class CKeepAliveMessage : public TDeclaredCommand<CKeepAliveMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CKeepAliveMessage() = default;
    CKeepAliveMessage(const std::string& user, const std::string& plainPassword);
    void Execute() override;
};

// `notconnected` (S→C): the credentials of a request were refused.
class CNotConnectedMessage : public TDeclaredCommand<CNotConnectedMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CNotConnectedMessage() = default;
    CNotConnectedMessage(uint32_t address, uint16_t port);
    void Execute() override;
};

// `motd` (S→C): the message of the day, the one lobby text read back with line breaks.
class CMotdMessage : public TDeclaredCommand<CMotdMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CMotdMessage() = default;
    CMotdMessage(const std::string& text, uint32_t address, uint16_t port);
    void Execute() override;
    const std::string& GetText() const { return m_text; }

private:
    struct STextField;
    std::string m_text;
};

// `request` (C→S): asks for a list by kind (1 channels, 2 announced games, 3 users, 4 stored games,
// 5 games taken part in, 6 ladder).
class CRequestMessage : public TDeclaredCommand<CRequestMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CRequestMessage() = default;
    CRequestMessage(int32_t kind, const std::string& user, const std::string& plainPassword);
    void Execute() override;
    int32_t GetKind() const { return m_kind; }

private:
    int32_t m_kind = 0;
};

// `alluserlist` (S→C): user records, to the user list role (kind 0) or the ladder role (kind 1).
class CAllUserListMessage : public TDeclaredCommand<CAllUserListMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CAllUserListMessage() = default;
    CAllUserListMessage(uint32_t address, uint16_t port, const std::vector<CMetaServerUserInfo>& users,
                        int32_t kind);
    void Execute() override;
    const std::vector<CMetaServerUserInfo>& GetUsers() const { return m_users; }

private:
    struct SUsersField;
    std::vector<CMetaServerUserInfo> m_users;
    int32_t m_kind = 0;
};

// `finduser` (C→S): one user's record (kind 1: with the ladder place).
class CFindUserMessage : public TDeclaredCommand<CFindUserMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CFindUserMessage() = default;
    void Execute() override;
    const std::string& GetUserName() const { return m_user; }
    int32_t GetKind() const { return m_kind; }

private:
    std::string m_user;
    int32_t m_kind = 0;
};

// `finduserresponce` (S→C): the record found (score -1 when there is none).
class CFindUserResponseMessage : public TDeclaredCommand<CFindUserResponseMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CFindUserResponseMessage() = default;
    CFindUserResponseMessage(const CMetaServerUserInfo& user, uint32_t address, uint16_t port, int32_t kind);
    void Execute() override;
    const CMetaServerUserInfo& GetUser() const { return m_user; }

private:
    CMetaServerUserInfo m_user;
    int32_t m_kind = 0;
};

// `banuser` (C→S): bans (true) or lifts the ban; its credentials are not carried.
class CBanUserMessage : public TDeclaredCommand<CBanUserMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CBanUserMessage() = default;
    void Execute() override;
    const std::string& GetUserName() const { return m_user; }
    bool IsBan() const { return m_ban; }

protected:
    bool CarriesCredentials() const override { return false; }

private:
    std::string m_user;
    bool m_ban = false;
};
