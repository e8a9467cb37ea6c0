// The lobby server tests' fixture: a lobby server application on a fresh database of each back end
// with three imported users (Takeda ordinary, Uesugi administrator, Matsunaga banned), its answers
// caught by a recording endpoint and its log lines kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/lobbypasswords.h"
#include "source/lobbyserver/lobbyserverprogram.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserverconfiguration.h"
#include "tests/lobby/lobbydatabases.h"
#include "tests/support/recordinglogsink.h"

namespace lobbytest {

constexpr int32_t RECORDING_MODE = 7;

// An endpoint that keeps what the server posts.
class CRecordingHost : public CNetHost {
public:
    void PostCommand(std::unique_ptr<CCommand> command) override { s_posted.push_back(std::move(command)); }
    void Update(bool) override {}
    int32_t FindHost(double) override { return 0; }
    void FlushCommands() override {}
    static inline std::vector<std::unique_ptr<CCommand>> s_posted;
};

constexpr uint32_t TAKEDA_HOST = 0x7F000002u;
constexpr uint16_t TAKEDA_PORT = 4100;

class LobbyServerFixture : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        InitIdRegistry(1, 0);
        if (!FindPrototype(TOKEN_REQUESTLOGIN)) RegisterLobbyMessages();
        CNetHost::RegisterFactory(RECORDING_MODE,
                                  [] { return std::unique_ptr<CNetHost>(new CRecordingHost()); });
        CRecordingHost::s_posted.clear();
        SetLogSink(new CRecordingLogSink(&m_log));
        GetLobbyConfiguration().SetGame("ostrel");
        try {
            m_database = lobbytest::FreshDatabase(
                GetParam(), "ostrel", testing::UnitTest::GetInstance()->current_test_info()->name());
        } catch (const CDatabaseException& problem) {
            FAIL() << problem.GetDescription();
        }
        if (!m_database) GTEST_SKIP() << lobbytest::PostgresSkipReason();
        // A file of the test's own: CTest runs the tests side by side.
        std::string file = std::string("lobby_users_") +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        for (char& c : file) {
            if (c == '/') c = '_';
        }
        const std::filesystem::path users = std::filesystem::temp_directory_path() / file;
        std::ofstream(users) << "Takeda harunobu ordinary normal\nUesugi kenshin administrator normal\n"
                                "Matsunaga hisahide ordinary ban\nbad line\n";
        ASSERT_EQ(ImportLobbyUsers(users.string(), *m_database, "ostrel", LOBBY_HASH_MINIMUM), 3);
        SetLobbyDatabase(m_database.get());
        SSessionParameters parameters;
        parameters.name = LOBBY_SERVER_SESSION_NAME;
        parameters.mode = RECORDING_MODE;
        m_session = std::make_unique<CSession>(parameters);
        m_application = std::make_unique<CMetaServerApplication>();
        m_application->AddChannel(std::make_unique<CMetaServerChannel>("GENERAL", 1));
        auto locked = std::make_unique<CMetaServerChannel>("Daimyo", 1);
        locked->SetPassword("kinkaku");
        m_application->AddChannel(std::move(locked));
    }
    void TearDown() override {
        m_application.reset();
        m_session.reset();
        SetLobbyDatabase(nullptr);
        SetLogSink(nullptr);
        CNetHost::RegisterFactory(RECORDING_MODE, nullptr);
    }

    // Runs the request as the server does for a packet from the address and port.
    template <class Request>
    void Run(Request request, uint32_t host = TAKEDA_HOST, uint16_t port = TAKEDA_PORT) {
        RunCommand(request, host, port);
    }
    static void RunCommand(CCommand& request, uint32_t host, uint16_t port) {
        request.SetSender(reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(host)));
        request.SetMachineId(port);
        request.SetName(LOBBY_SERVER_SESSION_NAME);
        request.Execute();
    }
    // The posted answers of the type, taken out of the record.
    template <class Answer>
    std::vector<std::unique_ptr<Answer>> Take() {
        std::vector<std::unique_ptr<Answer>> answers;
        for (auto& command : CRecordingHost::s_posted) {
            if (command && dynamic_cast<Answer*>(command.get()))
                answers.emplace_back(static_cast<Answer*>(command.release()));
        }
        return answers;
    }
    int32_t Login(const std::string& name, const std::string& password, uint32_t host = TAKEDA_HOST,
                  uint16_t port = TAKEDA_PORT) {
        CRecordingHost::s_posted.clear();
        Run(CRequestLoginMessage(name, password, nullptr), host, port);
        auto answers = Take<CLoginResponseMessage>();
        EXPECT_EQ(answers.size(), 1u) << name;
        return answers.empty() ? -1 : answers[0]->GetResult();
    }
    std::string Flag(const std::string& name) {
        return m_database
            ->Query(CLobbyStatement("SELECT idletime FROM users WHERE username = \"{0}\"").Text(name))
            .GetField(0, 0);
    }
    // Serves frames until the received packets are all taken: a frame's time budget may leave some
    // for the next on a slow or loaded machine. Returns the frames it took.
    int ServeQueued(int maxFrames = 1000) {
        const auto& records = m_session->GetEndpoint()->GetReceivedLobbyRecords();
        int frames = 0;
        do {
            m_application->Serve(*m_session);
            ++frames;
        } while (!records.empty() && frames < maxFrames);
        return frames;
    }
    int LinesWith(const std::string& text) const {
        int count = 0;
        for (const std::string& line : m_log) count += line.find(text) != std::string::npos;
        return count;
    }

    std::vector<std::string> m_log;
    std::unique_ptr<CDatabase> m_database;
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CMetaServerApplication> m_application;
};

}  // namespace lobbytest
