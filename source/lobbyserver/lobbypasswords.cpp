// Argon2id hashes of password digests, through libsodium.
#include "source/lobbyserver/lobbypasswords.h"

#include <sodium.h>

namespace {
// Makes and checks Argon2id hashes with libsodium. The library is set up once, by the first call
// that needs it, and the static local makes this sound with several threads calling. If the set-up
// fails, hashing gives an empty text and checking gives false.
bool InitializeSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}  // namespace

std::string HashLobbyDigest(const std::string& digest, ELobbyHashCost cost) {
    if (!InitializeSodium()) return std::string();
    unsigned long long operations = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (cost == LOBBY_HASH_MINIMUM) {
        operations = crypto_pwhash_OPSLIMIT_MIN;
        memory = crypto_pwhash_MEMLIMIT_MIN;
    } else if (cost == LOBBY_HASH_MODERATE) {
        operations = crypto_pwhash_OPSLIMIT_MODERATE;
        memory = crypto_pwhash_MEMLIMIT_MODERATE;
    }
    // The text holds the salt and the limits besides the hash, so VerifyLobbyDigest needs no cost
    // argument.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, digest.data(), digest.size(), operations, memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::string();
    return hash;
}

bool VerifyLobbyDigest(const std::string& stored, const std::string& digest) {
    // A stored text must leave room for its closing zero within STRBYTES, and other hash forms are
    // turned away by their prefix.
    if (!InitializeSodium() || stored.size() >= crypto_pwhash_STRBYTES || stored.rfind("$argon2id$", 0) != 0)
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), digest.data(), digest.size()) == 0;
}

bool SameSecret(const std::string& a, const std::string& b) {
    // sodium_memcmp compares one common length, so the sizes have to agree first.
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
