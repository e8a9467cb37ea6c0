// The checks of a transferred file and its storing through a temporary file.
#include "brennagardlib/network/receivedfile.h"

#include <cctype>
#include <ostream>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/replacefile.h"

// Takes a file sent by a peer from its announcement to the disk, refusing it at the first check
// that fails. CheckTransferAnnouncement judges name and size, UnpackReceivedFile turns the packed
// bytes into verified content, and StoreReceivedFile writes that content under its name. The
// functions share no state and repeat the checks they depend on. Each failure goes through Refuse,
// which fills the reason, logs it and supplies the false.
const char* const TRANSFER_FILE_EXTENSION = ".kdv";

namespace {

const char* const SOURCE = "receivedfile";

// Logs the refusal with the peer and hands it back as the reason; answers false.
bool Refuse(int32_t line, const std::string& peer, const std::string& text, std::string& reason) {
    reason = text;
    Log(SOURCE, line, LOGCAT_ERROR) << "File transfer from " << peer << " refused: " << text << std::endl;
    return false;
}

bool EndsWithExtension(const std::string& name) {
    const std::string extension = TRANSFER_FILE_EXTENSION;
    // A name that is only the extension is refused: ".kdv" has 4 characters and fails, "a.kdv" has
    // 5 and goes on.
    if (name.size() <= extension.size()) return false;
    for (size_t i = 0; i < extension.size(); ++i) {
        const char letter = name[name.size() - extension.size() + i];
        // Only the name's letter is lowered, so "GAME.KDV" passes and the extension constant must
        // stay in lower case. The cast is needed because std::tolower is undefined for negative
        // char values.
        if (std::tolower(static_cast<unsigned char>(letter)) != extension[i]) return false;
    }
    return true;
}

}  // namespace

bool IsTransferFileName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    if (name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos) return false;
    for (const char letter : name) {
        // Without the cast, bytes above 127 would be negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(letter) < 32) return false;
    }
    return EndsWithExtension(name);
}

bool CheckTransferAnnouncement(const std::string& name, int32_t size, const std::string& peer,
                               std::string& reason) {
    if (!IsTransferFileName(name))
        return Refuse(__LINE__, peer, "not a save file name: \"" + name + "\"", reason);
    if (size < 1 || size > TRANSFER_MAX_FILE_SIZE) {
        return Refuse(__LINE__, peer, "announced size " + std::to_string(size) + " out of range", reason);
    }
    return true;
}

bool UnpackReceivedFile(const CByteBuffer& received, int32_t size, int32_t checksum, const std::string& peer,
                        CByteBuffer& unpacked, std::string& reason) {
    unpacked.Clear();
    // The range is tested before the cast, since a negative size would become a huge size_t.
    if (size < 1 || size > TRANSFER_MAX_FILE_SIZE || received.GetSize() != static_cast<size_t>(size)) {
        return Refuse(
            __LINE__, peer,
            std::to_string(received.GetSize()) + " bytes received, " + std::to_string(size) + " announced",
            reason);
    }
    if (!DecompressBuffer(received, unpacked, static_cast<size_t>(TRANSFER_MAX_FILE_SIZE))) {
        unpacked.Clear();
        return Refuse(__LINE__, peer, "the packed data is damaged", reason);
    }
    // The checksum covers the unpacked content, while the announced size counts the packed bytes.
    const int32_t sum = CChecksum::ComputeBytesChecksum(unpacked.GetData(), unpacked.GetSize());
    if (sum != checksum) {
        unpacked.Clear();
        return Refuse(
            __LINE__, peer,
            "checksum " + std::to_string(sum) + " instead of " + std::to_string(checksum) + " announced",
            reason);
    }
    return true;
}

bool StoreReceivedFile(const std::string& folder, const std::string& name, const CByteBuffer& bytes,
                       const std::string& peer, std::string& reason) {
    if (!IsTransferFileName(name))
        return Refuse(__LINE__, peer, "not a save file name: \"" + name + "\"", reason);
    if (bytes.IsEmpty()) return Refuse(__LINE__, peer, "no bytes to store for " + name, reason);
    const std::string path = folder.empty() ? name : folder + "/" + name;
    const std::string temporary = path + ".tmp";
    try {
        CDiscFile file(temporary, CFile::MODE_BINARY, true, "");
        file.WriteData(bytes.GetData(), bytes.GetSize());
        // A failed flush is thrown so that it shares the removal of the temporary file with the
        // other write errors.
        if (!file.Flush()) throw CFileException(__LINE__, SOURCE, "Error while writing data");
    } catch (const CException& exception) {
        platform::DeleteFile(temporary);
        return Refuse(__LINE__, peer, "could not write " + path + ": " + exception.GetDescriptionText(),
                      reason);
    }
    // The file object's scope has ended with the try block, so it is destroyed before its file is
    // moved.
    if (!platform::ReplaceFile(temporary, path)) {
        platform::DeleteFile(temporary);
        return Refuse(__LINE__, peer, "could not move " + temporary + " into place", reason);
    }
    return true;
}
