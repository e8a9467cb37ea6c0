// The save transfer of a multiplayer game setup: the host packs the chosen save and gives every other
// player's row a sending job, shows the rows' progress, loads once all are done and sends to a late
// joiner; a client loads its own identical copy, or checks, stores and loads what arrived, and uses
// nothing of a damaged transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/network/largefiletransfer.h"
#include "brennagardlib/session/session.h"
#include "source/characters/character.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/networkmode.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/frontend/scriptedendpoint.h"
#include "tests/support/testports.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;

// Progress puts the row index and a field name behind this path, so row 1's progress is read at
// "lobby/multiplayer/multiplayer_list/1/save_progress".
const std::string LIST = "lobby/multiplayer/multiplayer_list";
const std::string SAVE_TEXT = "date=\"1575.9.1\"\nplayer=1\ncharacter={ id=101 }\n";

// Runs a real CFrontEnd against a recording host and view, so a test drives the setup by direct
// calls and then reads the recorded calls, texts, notices and chat lines. Open comes first in each
// test, because it picks the host or client side and fills m_setup, which the other helpers rely
// on. Loading happens in m_frontEnd->Update, not in the call that starts or finishes a transfer,
// so the tests step the frames themselves.
class SaveTransferTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
        // Each test its own ports (CTest runs them side by side).
        setenv("BRENNAGARD_NET_PORT_OFFSET", testports::OwnPortOffset(4417).c_str(), 1);
        AddCharacter(101, "Oda");
        m_folder = TempDirectory();
        // Only the path is set here. WriteSave creates the folder, so a test that skips it starts
        // without one.
        m_host.saveFolder = (m_folder / "save games").string();
    }
    // The front end goes first because it was built on m_host and m_view and its setup works with
    // the session. The network mode and the environment variables belong to the whole process and
    // would otherwise carry over into the next test.
    void TearDown() override {
        m_frontEnd.reset();
        m_host.session.reset();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        unsetenv("BRENNAGARD_NET_BIND");
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        worldtest::WorldTest::TearDown();
    }
    // The host plays as machine 1 and a client as machine 2, which decides whose row counts as the
    // own one. m_setup is borrowed from m_frontEnd and is valid only until TearDown resets that.
    void Open(bool host) {
        SetNetworkMode(host ? NETWORK_HOST : NETWORK_CLIENT);
        m_host.host = host;
        m_host.machine = host ? 1 : 2;
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
        const CSessionInfo game("LobbySession", "localhost", 1638, "Game", 0, 6, 1, 1, CChecksum(""), false);
        m_frontEnd->SetConnectionInfo(CConnectionInfo("Aki", game, host));
        m_host.SetSession(new CSession(game, "LobbySession"));
        m_frontEnd->PreparePanel(PANEL_GAME_SETUP);
        m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
        m_setup = m_frontEnd->GetGameSetup();
    }
    // The player goes into the host's list as well as to the setup, so both agree on who is
    // present. The last 0 means no character is chosen yet.
    void Join(const std::string& name, int32_t machine) {
        m_host.players.push_back({name, machine, 0});
        m_setup->PlayerAdded({name, machine, 0});
    }
    // Binary mode keeps the bytes on disk equal to the text, which the checksum comparisons need.
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    void WriteSave(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(m_host.saveFolder);
        std::ofstream(std::filesystem::path(m_host.saveFolder) / name, std::ios::binary) << text;
    }
    std::string Progress(size_t row) {
        return m_view.texts[LIST + "/" + std::to_string(row) + "/save_progress"];
    }
    // Counts whole, exact matches over all notices since Open, so the numbers add up across the
    // steps of a test.
    size_t Count(const std::string& notice) const {
        const auto& notices = m_setup->GetNotices();
        return static_cast<size_t>(std::count(notices.begin(), notices.end(), notice));
    }
    // Matches a part of the line, unlike Count, so a test need not know the full wording of a
    // message.
    size_t ChatCount(const std::string& text) const {
        const auto& lines = m_setup->GetChatLines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    bool Called(const std::string& call) const {
        return std::find(m_host.calls.begin(), m_host.calls.end(), call) != m_host.calls.end();
    }
    // A job as a starttransfer leaves it on a client, its data already assembled from chunks.
    std::unique_ptr<CLargeFileTransfer> Arrived(const std::string& name, const CByteBuffer& bytes,
                                                int32_t sum) {
        // The sum handed to SetName is that of the unpacked save, while the chunks carry the
        // packed bytes.
        auto job = std::make_unique<CLargeFileTransfer>(CId(), -1);
        job->SetName(name, sum);
        // Rounds up so that a partial last chunk counts: one byte more than TRANSFER_CHUNK_SIZE
        // gives 2 chunks, an exact multiple adds none, and an empty buffer gives 0.
        const size_t chunks = (bytes.GetSize() + TRANSFER_CHUNK_SIZE - 1) / TRANSFER_CHUNK_SIZE;
        job->SetTotal(static_cast<int32_t>(chunks));
        // The end asked for in the last round can lie past the buffer, so this relies on Slice
        // stopping at the last byte.
        for (size_t i = 0; i < chunks; ++i)
            job->ReceiveChunk(bytes.Slice(i * TRANSFER_CHUNK_SIZE, (i + 1) * TRANSFER_CHUNK_SIZE));
        return job;
    }

    // Declared first, so it is built before the other members and destroyed after them: the
    // scripted endpoints stay registered for as long as a session or front end exists.
    frontendtest::CScriptedEndpoints m_endpoints;
    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    CGameSetup* m_setup = nullptr;
    std::filesystem::path m_folder;
};

// Follows one save through the host: choosing it starts the job, progress reports fill the row,
// and the first Update after the last job is done loads it. Jo then joins after the load and Kei
// after the revert, to show when the packed save is still available.
TEST_F(SaveTransferTest, TheHostSendsToEveryOtherRowLoadsWhenAllAreDoneAndSendsToALateJoiner) {
    Open(true);
    WriteSave("akitsu.kdv", SAVE_TEXT);
    Join("Aki", 1);
    Join("Ben", 2);
    m_setup->ShowSavedGames();
    // The folder holds a single save, so entry 0 is that file.
    m_setup->OnSaveEntryClicked(0);
    EXPECT_EQ(Count("TRANSERING_SAVE"), 1u);
    EXPECT_EQ(Count("COMPRESS_ERROR"), 0u);
    EXPECT_TRUE(m_setup->IsTransferPending());
    // The checksum covers the save's plain bytes, not the packed form that travels.
    EXPECT_EQ(m_setup->GetLocalChecksum(),
              CChecksum::ComputeBytesChecksum(reinterpret_cast<const uint8_t*>(SAVE_TEXT.data()),
                                              SAVE_TEXT.size()));
    const auto& rows = m_setup->GetPlayerEntries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].GetTransfer(), nullptr) << "the host's own row gets no transfer";
    // An assertion that stops the test, since the next lines dereference the job.
    ASSERT_NE(rows[1].GetTransfer(), nullptr);
    EXPECT_TRUE(rows[1].GetTransfer()->IsTcp());
    EXPECT_EQ(rows[1].GetTransfer()->GetName(), "akitsu.kdv");
    EXPECT_EQ(rows[1].GetTransfer()->GetDataValue(), m_setup->GetLocalChecksum());
    EXPECT_EQ(Progress(1), CSetupPlayerEntry::ProgressText(0.0f, false));
    // The text starts with a two-byte marker, which ends in Y while the job runs and in G once it
    // is done.
    EXPECT_EQ(Progress(1).substr(0, 2), "\xA7Y");
    // The tabs are locked and nothing launches while the save travels.
    m_setup->OnNewGameTabClicked();
    EXPECT_FALSE(m_view.IsShown("lobby/left_window/bookmarks"));
    EXPECT_FALSE(m_setup->CanPlay());

    // A frame passes with Ben's job unfinished, which must not trigger the load.
    m_frontEnd->Update(true);
    EXPECT_FALSE(Called("load " + m_host.saveFolder + "/akitsu.kdv"));
    // The first argument is a machine, not a row: machine 2 sits in row 1.
    m_setup->OnTransferProgress(2, 0.456f, false);
    EXPECT_EQ(Progress(1), CSetupPlayerEntry::ProgressText(0.456f, false));
    m_setup->OnTransferProgress(2, 1.0f, true);
    EXPECT_EQ(Progress(1).substr(0, 2), "\xA7G");
    m_frontEnd->Update(true);
    EXPECT_TRUE(Called("load " + m_host.saveFolder + "/akitsu.kdv"));
    EXPECT_EQ(Count("SAVE_TRANSFER_DONE"), 1u);
    EXPECT_EQ(m_setup->GetNotices().back(), "SAVE_LOADED");
    EXPECT_FALSE(m_setup->IsTransferPending());
    EXPECT_TRUE(m_setup->IsSaveLoaded());

    // A player who arrives now gets the save too; the host does not load it again.
    Join("Jo", 3);
    ASSERT_NE(m_setup->GetPlayerEntries()[2].GetTransfer(), nullptr);
    // One notice from choosing the save and one from Jo's late job.
    EXPECT_EQ(Count("TRANSERING_SAVE"), 2u);
    EXPECT_TRUE(m_setup->IsTransferPending());
    m_setup->OnTransferProgress(3, 1.0f, true);
    m_frontEnd->Update(true);
    EXPECT_FALSE(m_setup->IsTransferPending());
    EXPECT_EQ(
        std::count(m_host.calls.begin(), m_host.calls.end(), "load " + m_host.saveFolder + "/akitsu.kdv"), 1);

    // Reverting lets the shared endpoint go and forgets the packed save: a later player gets none.
    m_setup->RevertLoadedSave(false);
    EXPECT_EQ(GetSharedEndpoint(), nullptr);
    Join("Kei", 4);
    EXPECT_EQ(m_setup->GetPlayerEntries()[3].GetTransfer(), nullptr);
    EXPECT_FALSE(m_setup->IsTransferPending());
}

// The job announces a name and checksum that match the client's own file, so the load must come
// from that file without any data arriving.
TEST_F(SaveTransferTest, AClientHoldingTheSameFileLoadsItsOwnCopy) {
    Open(false);
    WriteSave("akitsu.kdv", SAVE_TEXT);
    const int32_t sum =
        CChecksum::ComputeBytesChecksum(reinterpret_cast<const uint8_t*>(SAVE_TEXT.data()), SAVE_TEXT.size());
    auto job = std::make_unique<CLargeFileTransfer>(CId(), -1);
    job->SetName("akitsu.kdv", sum);
    // Ten chunks are announced and none is delivered, so the job can only be complete below
    // because the local copy was recognised.
    job->SetTotal(10);
    // The setup takes the job over and lets it go after loading, hence the null check at the end.
    m_setup->OnSaveTransferStarted(job.release());
    EXPECT_EQ(Count("LOADING_LOCAL_SAVE"), 1u);
    ASSERT_NE(m_setup->GetIncomingTransfer(), nullptr);
    EXPECT_TRUE(m_setup->GetIncomingTransfer()->IsComplete());
    EXPECT_TRUE(m_setup->IsTransferPending());
    m_frontEnd->Update(true);
    EXPECT_TRUE(Called("load " + m_host.saveFolder + "/akitsu.kdv"));
    EXPECT_TRUE(m_setup->IsSaveLoaded());
    EXPECT_FALSE(m_setup->IsTransferPending());
    EXPECT_EQ(m_setup->GetIncomingTransfer(), nullptr);
}

// Sends a damaged transfer and then a whole one of the same name through one setup, so it also
// shows that a failure does not block the next attempt.
TEST_F(SaveTransferTest, AClientStoresTheCheckedSaveInItsModsFolderAndUsesNothingOfADamagedOne) {
    Open(false);
    // A mod's save folder that does not exist yet.
    m_host.saveFolder = (m_folder / "mod" / "kaido" / "save games").string();
    CByteBuffer text;
    text.Append(SAVE_TEXT.data(), SAVE_TEXT.size());
    // Adds 3000 lines of 4 bytes, from "c=0" to "c=9" in turn, which puts 12000 bytes behind the
    // save text.
    for (int i = 0; i < 3000; ++i)
        text.AppendBuffer(CByteBuffer(std::vector<uint8_t>{'c', '=', uint8_t('0' + i % 10), '\n'}));
    CByteBuffer packed;
    ASSERT_TRUE(CompressBuffer(text, packed));
    // Taken before packing, because the client compares it with what the bytes unpack to.
    const int32_t sum = CChecksum::ComputeBytesChecksum(text.GetData(), text.GetSize());
    const std::filesystem::path stored = std::filesystem::path(m_host.saveFolder) / "akitsu.kdv";

    // Damaged: the checksum does not match what the bytes unpack to.
    m_setup->OnSaveTransferStarted(Arrived("akitsu.kdv", packed, sum + 1).release());
    EXPECT_EQ(Count("TRANSERING_SAVE"), 1u);
    // The second frame shows that the failed job is gone: were it checked again, the chat would
    // hold the error twice.
    m_frontEnd->Update(true);
    m_frontEnd->Update(true);
    EXPECT_EQ(ChatCount("checksum"), 1u) << "the error once in the chat";
    EXPECT_FALSE(std::filesystem::exists(stored));
    // The temporary file must not stay behind either, or a damaged transfer would leave its bytes
    // in the save folder.
    EXPECT_FALSE(std::filesystem::exists(stored.string() + ".tmp"));
    EXPECT_FALSE(Called("load " + stored.string()));
    EXPECT_FALSE(m_setup->IsSaveLoaded());
    EXPECT_FALSE(m_setup->IsTransferPending());
    EXPECT_EQ(m_setup->GetChosenSave(), "");

    // Whole: stored byte for byte, then loaded.
    m_setup->OnSaveTransferStarted(Arrived("akitsu.kdv", packed, sum).release());
    m_frontEnd->Update(true);
    ASSERT_TRUE(std::filesystem::exists(stored));
    std::ifstream in(stored, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, text.GetBytes());
    EXPECT_FALSE(std::filesystem::exists(stored.string() + ".tmp"));
    EXPECT_TRUE(Called("load " + m_host.saveFolder + "/akitsu.kdv"));
    // A count of 1 after two transfers means the damaged one never reported itself as done.
    EXPECT_EQ(Count("SAVE_TRANSFER_DONE"), 1u);
    EXPECT_TRUE(m_setup->IsSaveLoaded());
}

}  // namespace
