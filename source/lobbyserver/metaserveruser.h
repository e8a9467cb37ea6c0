// CMetaServerUser: one logged-in user of the lobby server: who it is, where its machine is, its channel,
// and the lines it types.
#pragma once

#include <cstdint>
#include <string>

class CMetaServerChannel;
class CMetaServerGame;

class CMetaServerUser {
public:
    // Kind 0, idle count 0, in no channel. `sender` is the IPv4 address and `machineId` the port the
    // user logged in from; every message to the user goes there.
    CMetaServerUser(const std::string& name, const std::string& passwordDigest, int32_t userId,
                    uint32_t sender, uint16_t machineId, const std::string& salt);
    // Leaves its channel, then puts the user's unfinished games into their stored states (logged, never
    // thrown, when the database fails).
    ~CMetaServerUser();
    CMetaServerUser(const CMetaServerUser&) = delete;
    CMetaServerUser& operator=(const CMetaServerUser&) = delete;

    const std::string& GetName() const { return m_name; }
    const std::string& GetPasswordDigest() const { return m_passwordDigest; }
    int32_t GetUserId() const { return m_userId; }
    uint32_t GetSender() const { return m_sender; }
    uint16_t GetMachineId() const { return m_machineId; }
    const std::string& GetSalt() const { return m_salt; }
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetIdleCount() const { return m_idleCount; }
    void ResetIdleCount() { m_idleCount = 0; }
    // One more second without a verified message; the new count.
    int32_t CountIdleSecond() { return ++m_idleCount; }
    CMetaServerChannel* GetChannel() const { return m_channel; }

    // Joins the channel with the password; on success leaves the previous channel (after the join) and
    // answers true. A wrong password earns the notice "Bad password, very bad." and changes nothing.
    bool JoinChannel(CMetaServerChannel* channel, const std::string& password);
    // Leaves its channel for the game and joins the game's users.
    void JoinGame(CMetaServerGame& game);
    void LeaveGame(CMetaServerGame& game);
    // One typed line: "/join NAME [PASSWORD]" (also "/Join", "/J", "/j") joins or makes a channel; any
    // other "/" line earns "Illegal Command!"; other text goes to the user's channel.
    void Say(const std::string& text);
    // A notice to this user alone.
    void Notice(const std::string& text) const;

private:
    void ResetCreatedGames();

    std::string m_name;
    std::string m_passwordDigest;
    int32_t m_userId;
    uint32_t m_sender;
    uint16_t m_machineId;
    std::string m_salt;
    int32_t m_kind = 0;
    int32_t m_idleCount = 0;
    CMetaServerChannel* m_channel = nullptr;
};
