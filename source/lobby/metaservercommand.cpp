// The lobby message bases, the server's entry points and the posting of answers.
#include "source/lobby/metaservercommand.h"

#include <cstdint>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/md5.h"

namespace {
// Gives lobby messages their common defaults and credentials, and links them to the server through
// one global hook pointer. The pointer is not owned and is null until set; VerifySender then
// returns false. Requests write the user name and password digest after the base fields if they
// carry credentials. Answers keep their destination in the sender and machine id.
CLobbyServerHooks* g_hooks = nullptr;

void SetLobbyDefaults(CCommand& command) {
    command.SetTickstamp(COMMAND_TICKSTAMP_UNSTAMPED);
    command.SetTargetAsynchronous(true);
    command.SetIdentity(0);
}
}  // namespace

void SetLobbyServerHooks(CLobbyServerHooks* hooks) { g_hooks = hooks; }
CLobbyServerHooks* GetLobbyServerHooks() { return g_hooks; }

// The answer must be allocated with new and not used afterwards: without a session of that name it
// is deleted here.
void PostLobbyAnswer(const std::string& sessionName, CCommand* answer) {
    CSession* session = FindIdByName(sessionName);
    if (!session) {
        delete answer;
        return;
    }
    session->PostCommand(answer);
}

CMetaServerCommand::CMetaServerCommand(int32_t typeId) : CCommand(typeId), m_verifiedPass(MD5::HexOf("")) {
    SetLobbyDefaults(*this);
}

void CMetaServerCommand::SetCredentials(const std::string& user, const std::string& plainPassword) {
    m_verifiedUser = user;
    m_verifiedPass = MD5::HexOf(plainPassword);
}

// Takes a finished digest and stores it as it is, unlike SetCredentials, which hashes.
void CMetaServerCommand::SetCredentialDigest(const std::string& user, const std::string& digest) {
    m_verifiedUser = user;
    m_verifiedPass = digest;
}

// The sender pointer is read as a number, never followed; SetRecipient packs an address the same
// way.
uint32_t CMetaServerCommand::GetSenderAddress() const {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetSender()));
}

void CMetaServerCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    if (!CarriesCredentials()) return;
    writer.WriteString(TOKEN_VERIFIEDUSER, m_verifiedUser);
    writer.WriteString(TOKEN_VERIFIEDPASS, m_verifiedPass);
}

// Without carried credentials, these keys fall through to the base class.
void CMetaServerCommand::ReadField(CParser& parser, int keyId) {
    if (CarriesCredentials() && keyId == TOKEN_VERIFIEDUSER) {
        parser.ReadString(m_verifiedUser);
    } else if (CarriesCredentials() && keyId == TOKEN_VERIFIEDPASS) {
        parser.ReadString(m_verifiedPass);
    } else {
        CCommand::ReadField(parser, keyId);
    }
}

bool CMetaServerCommand::VerifySender() const { return g_hooks && g_hooks->VerifySender(*this); }

CLobbyAnswer::CLobbyAnswer(int32_t typeId) : CCommand(typeId) { SetLobbyDefaults(*this); }

void CLobbyAnswer::SetRecipient(uint32_t address, uint16_t port) {
    SetSender(reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(address)));
    SetMachineId(port);
}
