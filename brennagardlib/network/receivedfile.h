// Checks for a file that another machine sends through the large-file transfer (in practice a saved
// game): its announcement, its bytes, and storing it without ever leaving a half-written file. Every
// refusal is logged with the sending peer and given back as a reason the caller can show once.
#pragma once

#include <cstdint>
#include <string>

class CByteBuffer;

// The most bytes a transferred file may have, packed or unpacked.
constexpr int32_t TRANSFER_MAX_FILE_SIZE = 50000000;
// The extension every transferred file carries.
extern const char* const TRANSFER_FILE_EXTENSION;

// True when the name is a plain file name (no directory part: no "/", "\", "..", not starting with
// ".") ending in ".kdv" with something before it.
bool IsTransferFileName(const std::string& name);

// Checks an announced transfer: its file name and its size (the packed bytes, 1 to
// TRANSFER_MAX_FILE_SIZE). False with the reason in `reason` and a log line naming `peer`.
bool CheckTransferAnnouncement(const std::string& name, int32_t size, const std::string& peer,
                               std::string& reason);

// Checks the bytes that arrived for an announced transfer and unpacks them into `unpacked`: exactly
// `size` bytes, one whole bzip2 stream, whose content has the announced checksum (the sum of
// CChecksum::ComputeFileChecksum). False, `unpacked` left empty, with the reason in `reason` and a log
// line naming `peer`.
bool UnpackReceivedFile(const CByteBuffer& received, int32_t size, int32_t checksum, const std::string& peer,
                        CByteBuffer& unpacked, std::string& reason);

// Stores checked bytes as `folder`/`name`: written to a ".tmp" file beside it and moved into place in
// one step, so the folder holds the old file or the whole new one, never a part. False (the temporary
// file removed) with the reason in `reason` and a log line naming `peer`.
bool StoreReceivedFile(const std::string& folder, const std::string& name, const CByteBuffer& bytes,
                       const std::string& peer, std::string& reason);
