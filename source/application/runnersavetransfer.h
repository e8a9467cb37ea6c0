// CRunnerSaveTransfer: the save a headless host (kalrun host= load=) sends to the machines of its game,
// and the one a headless client (kalrun join=) receives, stores in its save folder and loads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/network/largefiletransfer.h"

class CApplication;

// The transfer owner of a headless run, registered under the owner's fixed id while it exists.
class CRunnerSaveTransfer : public CTransferOwner {
public:
    explicit CRunnerSaveTransfer(CApplication& application);
    ~CRunnerSaveTransfer() override;

    // ---- Host ----
    // Reads and packs the save file; false with the reason.
    bool PrepareSave(const std::string& path, std::string& error);
    // True once every machine sent to reported the save loaded (or already held).
    bool IsEveryMachineDone() const;

    // ---- Client ----
    // Set once the game runs: a save that arrives later is stored but not loaded.
    void SetGameStarted() { m_gameStarted = true; }
    // True once the announced save was loaded here.
    bool IsSaveLoaded() const { return m_loaded; }
    // True from the announcement until the save is loaded or the transfer failed.
    bool IsReceiving() const { return m_incoming != nullptr; }

    // Every frame: the host sends to every machine of the session that has no job yet and services the
    // jobs; a client services its incoming job and, once it is whole, checks, stores and loads it.
    void Update();

    // ---- CTransferOwner ----
    void OnTransferProgress(int32_t machineId, float fraction, bool done) override;
    void OnTransferStarted(CLargeFileTransfer* transfer) override;
    CSession* GetTransferSession() override;

private:
    void FinishIncoming();
    // True once every player known here has his character, this machine's among them.
    bool ArePlayersSettled() const;

    CApplication& m_application;
    std::string m_name;
    int32_t m_checksum = -1;
    CByteBuffer m_packed;
    bool m_prepared = false;
    // The host's job for every machine it sent to, by machine id.
    std::map<int32_t, std::unique_ptr<CTcpFileTransfer>> m_sending;
    std::unique_ptr<CLargeFileTransfer> m_incoming;
    bool m_gameStarted = false;
    bool m_loaded = false;
};
