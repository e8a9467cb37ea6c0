// The checks every lobby text from outside is held to.
#include "source/lobby/lobbytypes.h"

// Accepts or refuses lobby names and digests by length first, then byte by byte.
bool IsAcceptableLobbyName(const std::string& name, bool allowEmpty) {
    if (name.empty()) return allowEmpty;
    if (name.size() > LOBBY_MAX_NAME_BYTES) return false;
    for (const char c : name) {
        // Where plain char is signed, 0xE9 would compare as -23 and be refused as below 0x20.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0)) return false;
    }
    return true;
}

bool IsLobbyDigest(const std::string& digest) {
    if (digest.size() != LOBBY_DIGEST_CHARS) return false;
    for (const char c : digest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
