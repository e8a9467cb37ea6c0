// CRunnerSaveTransfer: the save transfer of the headless runs.
#include "source/application/runnersavetransfer.h"

#include <ostream>
#include <vector>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/receivedfile.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/session/session.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"

namespace {

// Carries one save from the host of a session to its other machines. On the host, PrepareSave
// packs the file and takes its checksum, after which Update gives each machine without a job one
// of its own, and OnTransferProgress closes the jobs as the machines report back. On a client,
// OnTransferStarted takes the incoming job, and Update services it until FinishIncoming can store,
// load and announce the save. m_checksum has two meanings: on the host it belongs to the file
// sent, on a client to the client's own file of that name.
const char* const SOURCE = "runnersavetransfer";

// The folder of the save games without its separator ("save games").
std::string SaveFolder() {
    // A dummy file name goes through GetSaveGamePath, so that the folder follows the same rule as
    // the path FinishIncoming loads from; the cut at the last separator drops the "x" again.
    const std::string path = GetSaveGamePath("x");
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

CRunnerSaveTransfer::CRunnerSaveTransfer(CApplication& application) : m_application(application) {}

CRunnerSaveTransfer::~CRunnerSaveTransfer() {
    // The jobs of both sides are dropped by hand first: left to the members' own destruction, they
    // would outlive this body and so the release of the endpoint.
    m_sending.clear();
    m_incoming.reset();
    ReleaseSharedEndpoint();
}

CSession* CRunnerSaveTransfer::GetTransferSession() { return m_application.GetSession(); }

// An empty file is refused like an unreadable one. m_prepared is set only after reading and
// packing have succeeded, so after a failed first call Update still offers nothing.
bool CRunnerSaveTransfer::PrepareSave(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (platform::ReadWholeFile(platform::DiscPath(path), static_cast<uint64_t>(TRANSFER_MAX_FILE_SIZE),
                                bytes) != platform::EReadResult::Read ||
        bytes.empty()) {
        error = "cannot read the save " + path + " to send it";
        return false;
    }
    const CByteBuffer file(bytes);
    m_packed.Clear();
    if (!CompressBuffer(file, m_packed)) {
        error = "cannot pack the save " + path + " to send it";
        return false;
    }
    const size_t cut = path.find_last_of("\\/");
    m_name = cut == std::string::npos ? path : path.substr(cut + 1);
    // Taken over the file on disc, not over the packed bytes, because a client compares it with
    // the same computation over its own copy.
    m_checksum = CChecksum::ComputeFileChecksum(path);
    m_prepared = true;
    HoldSharedEndpoint();
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Save transfer: " << m_name << " (" << bytes.size() << " bytes, " << m_packed.GetSize()
        << " packed, chksum " << m_checksum << ") goes to every machine" << std::endl;
    return true;
}

// An empty m_sending gives true, so the answer covers only the machines that Update has already
// offered the save to.
bool CRunnerSaveTransfer::IsEveryMachineDone() const {
    for (const auto& sending : m_sending) {
        if (!sending.second->IsComplete()) return false;
    }
    return true;
}

void CRunnerSaveTransfer::Update() {
    CSession* session = m_application.GetSession();
    if (!session) return;
    if (m_prepared && session->IsHost()) {
        for (const int32_t machine : session->GetMachines()) {
            // A job stays in the map after it completes or fails, so each machine is offered the
            // save once; one that joins later gets its job at the next Update.
            if (machine == session->GetMachineId() || m_sending.count(machine)) continue;
            auto job = std::make_unique<CTcpFileTransfer>(CId(), machine);
            job->Start(session);
            job->SetName(m_name, m_checksum);
            // Every job is fed from the same packed buffer, so the save is compressed once however
            // many machines there are.
            job->Send(m_packed);
            job->SendNextChunk();
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Save transfer: " << m_name << " offered to machine " << machine << std::endl;
            m_sending[machine] = std::move(job);
        }
        for (auto& sending : m_sending) {
            CTcpFileTransfer& job = *sending.second;
            if (job.IsComplete()) continue;
            job.Update();
            // A failed job that is not complete comes through here every frame, so TakeErrorNotice
            // decides whether its failure is logged.
            if (!job.IsOk() && !job.TakeErrorNotice()) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Save transfer to machine " << sending.first
                                                    << " failed: " << job.GetErrorText() << std::endl;
            }
        }
        return;
    }
    if (!m_incoming) return;
    // A job that OnTransferStarted marked complete, because the file is here already, skips this
    // and goes straight to the wait for the players.
    if (!m_incoming->IsComplete()) m_incoming->Update();
    if (!m_incoming->IsOk()) {
        if (!m_incoming->TakeErrorNotice()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Save transfer of " << m_incoming->GetName()
                                                << " failed: " << m_incoming->GetErrorText() << std::endl;
        }
        // Nothing of a broken transfer is used.
        m_incoming.reset();
        return;
    }
    // The save is loaded where the host loads it in the game's order of commands: after every player
    // here has his character.
    if (m_incoming->IsComplete() && (m_gameStarted || ArePlayersSettled())) FinishIncoming();
}

// An empty player list gives false, since own is never set; so does a single player without a
// character, whichever machine he belongs to.
bool CRunnerSaveTransfer::ArePlayersSettled() const {
    const CSession* session = m_application.GetSession();
    const CGameState* state = GetGameState();
    if (!session || !state) return false;
    bool own = false;
    for (const CPlayerInfo& player : state->GetPlayers()) {
        if (player.GetCharacterId().GetId().GetId() == 0) return false;
        own = own || player.GetMachineId() == session->GetMachineId();
    }
    return own;
}

// Runs again on no later frame, because every way out resets m_incoming. The failing ways leave
// without AnnounceDone.
void CRunnerSaveTransfer::FinishIncoming() {
    const std::string name = m_incoming->GetName();
    const std::string path = GetSaveGamePath(name);
    // Equal values mean that OnTransferStarted found the same file here, so no bytes came and
    // there is nothing to unpack or store.
    if (m_incoming->GetDataValue() != m_checksum) {
        CByteBuffer unpacked;
        std::string reason;
        if (!m_incoming->Unpack(unpacked) ||
            !StoreReceivedFile(SaveFolder(), name, unpacked, m_incoming->DescribePeer(), reason)) {
            // When Unpack fails, StoreReceivedFile is not run and reason stays empty, so the job's
            // own error text is logged instead.
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Save transfer of " << name
                << " failed: " << (reason.empty() ? m_incoming->GetErrorText() : reason) << std::endl;
            m_incoming.reset();
            return;
        }
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Save transfer: " << name << " received and stored ("
                                           << unpacked.GetSize() << " bytes)" << std::endl;
    }
    // Once the game has started the world is left alone: the save is only stored, m_loaded stays
    // false, and the job is still announced as done.
    if (!m_gameStarted) {
        if (!GetGameState()->LoadSaveFromFile(path)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Save transfer: the save " << path
                << " could not be loaded: " << GetGameState()->GetLoadFailure() << std::endl;
            m_incoming.reset();
            return;
        }
        // The loaded world is this machine's by the session: its machine id names its player, whose
        // pings the host takes only from this machine.
        if (const CSession* session = m_application.GetSession())
            GetGameState()->SetSessionRole(session->IsHost(), session->GetMachineId());
        m_loaded = true;
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Save transfer: " << name << " loaded" << std::endl;
    }
    m_incoming->AnnounceDone();
    m_incoming.reset();
}

void CRunnerSaveTransfer::OnTransferProgress(int32_t machineId, float fraction, bool done) {
    const auto found = m_sending.find(machineId);
    if (found == m_sending.end()) return;
    CTcpFileTransfer& job = *found->second;
    if (done && !job.IsComplete()) {
        // The bytes still wait for the machine's connection: it held the file and took none.
        if (job.GetPendingCount() > 0) {
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "Save transfer: machine " << machineId << " holds "
                                               << m_name << " already; no file was sent" << std::endl;
        } else {
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Save transfer: " << m_name << " sent to machine " << machineId << std::endl;
        }
        // From here on Update passes the job by and IsEveryMachineDone counts it; a repeated
        // report of done changes nothing.
        job.MarkComplete();
    } else if (!done) {
        Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG)
            << "Save transfer: machine " << machineId << " has " << fraction << std::endl;
    }
}

void CRunnerSaveTransfer::OnTransferStarted(CLargeFileTransfer* transfer) {
    // The job already held must be turned away before the next line: a second unique_ptr to it
    // would delete it twice.
    if (!transfer || transfer == m_incoming.get()) return;
    // Ownership is taken at once, so the refusals below delete the transfer by returning.
    std::unique_ptr<CLargeFileTransfer> job(transfer);
    CSession* session = m_application.GetSession();
    if (!session || session->IsHost()) return;
    if (!job->IsOk()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Save transfer refused: " << job->GetErrorText() << std::endl;
        return;
    }
    m_incoming = std::move(job);
    const std::string path = GetSaveGamePath(m_incoming->GetName());
    m_checksum = platform::PathExists(path) ? CChecksum::ComputeFileChecksum(path) : 0;
    if (m_incoming->GetDataValue() == m_checksum) {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Save transfer: " << m_incoming->GetName()
                                           << " is here already; the own copy is loaded" << std::endl;
        // Start is not called on this path. The job only gets its session and waits in m_incoming,
        // complete, until Update finds the players settled.
        m_incoming->SetSession(session);
        m_incoming->MarkComplete();
    } else {
        m_incoming->Start(session);
    }
}
