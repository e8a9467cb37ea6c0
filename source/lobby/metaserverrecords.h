// The records that lobby messages carry: a game announced, running or stored through the lobby
// (CMetaServerGame), a registered user with the ladder statistics (CMetaServerUserInfo), a game's date
// (CMetaServerDateTime), and the status and mode keywords of games.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/script/persistent.h"

// Year, month (1..12), day, hour and minute; no seconds.
struct CMetaServerDateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;

    // The current date and time in UTC from the system clock.
    static CMetaServerDateTime GetUtcDateTime();
    // "2010-03-02 09:05": month, day, hour and minute with two digits.
    std::string ToText() const;
    // Reads "year-month-day hour:minute[:second]"; every part is read like atoi, 0 where it is missing,
    // and held to its range (year 0..9999, month 0..12, day 0..31, hour 0..23, minute 0..59).
    static CMetaServerDateTime FromText(const std::string& text);
};

// Game status codes 0..5 as their keywords ("NEW" .. "PUBL_SAVED_LOBBY"); another code: empty text.
std::string GameStatusToText(int32_t code);
// The code of a status keyword by exact comparison; any other text (also "NEW", "RUNNING_LOBBY"): 0.
int32_t GameStatusFromText(const std::string& text);
// 3: "OSTREL_TOURNY"; any other code "OSTREL_NORMAL". From text: 3 for "OSTREL_TOURNY", else 1.
std::string GameModeToText(int32_t code);
int32_t GameModeFromText(const std::string& text);

// One game of the lobby.
class CMetaServerGame : public CPersistent {
public:
    CMetaServerGame() = default;
    CMetaServerGame(int32_t mode, uint32_t address, int32_t port, const std::string& name,
                    const std::string& creator, bool ladder, const std::string& password,
                    const CMetaServerDateTime& date);
    // Every field but the users, which the copy starts without; the data is copied.
    CMetaServerGame(const CMetaServerGame& other);
    CMetaServerGame& operator=(const CMetaServerGame&) = delete;

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    // Appends the name (duplicates allowed).
    void AddUser(const std::string& name);
    // Removes the first equal entry; the creator's name closes the game, listed or not.
    void RemoveUser(const std::string& name);
    std::string GetDateText() const { return m_date.ToText(); }

    const std::vector<std::string>& GetUsers() const { return m_users; }
    const CByteBuffer* GetData() const { return m_data.get(); }
    void SetData(std::unique_ptr<CByteBuffer> data) { m_data = std::move(data); }
    int32_t GetMode() const { return m_type; }
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    uint32_t GetAddress() const { return m_address; }
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetCreator() const { return m_creator; }
    void SetCreator(const std::string& creator) { m_creator = creator; }
    bool IsClosed() const { return m_closed; }
    int32_t GetIdentity() const { return m_identity; }
    void SetIdentity(int32_t identity) { m_identity = identity; }
    bool IsLadder() const { return m_ladder; }
    void SetLadder(bool ladder) { m_ladder = ladder; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(const std::string& password) { m_password = password; }
    const CMetaServerDateTime& GetDate() const { return m_date; }
    void SetDate(const CMetaServerDateTime& date) { m_date = date; }

private:
    std::vector<std::string> m_users;
    std::unique_ptr<CByteBuffer> m_data;
    int32_t m_type = 0;
    int32_t m_status = 0;
    uint32_t m_address = 0;
    int32_t m_port = 0;
    std::string m_name;
    std::string m_creator;
    bool m_closed = false;
    // Set by the server from its game table; 0 before.
    int32_t m_identity = 0;
    bool m_ladder = true;
    std::string m_password;
    CMetaServerDateTime m_date;
};

// One registered user. A score of -1 means no ladder entry: the statistics are then not written.
class CMetaServerUserInfo : public CPersistent {
public:
    CMetaServerUserInfo() = default;
    // The statistics start at 0.
    CMetaServerUserInfo(int32_t id, const std::string& name, int32_t kind, bool loggedIn, int32_t status);

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetKind() const { return m_kind; }
    bool IsLoggedIn() const { return m_loggedIn; }
    int32_t GetStatus() const { return m_status; }
    int32_t GetId() const { return m_id; }
    int32_t GetScore() const { return m_score; }
    void SetStatistics(int32_t started, int32_t finish, int32_t win, int32_t loss, int32_t draw,
                       int32_t score, int32_t rank);

private:
    std::string m_name;
    uint8_t m_kind = 0;
    bool m_loggedIn = false;
    uint8_t m_status = 0;
    // Never written; 0 unless the server's full constructor sets it.
    int32_t m_id = 0;
    int32_t m_started = -1;
    int32_t m_finish = -1;
    int32_t m_loss = -1;
    int32_t m_win = -1;
    int32_t m_draw = -1;
    int32_t m_score = -1;
    int32_t m_rank = -1;
};
