// The lobby server's stored passwords: a slow salted hash (Argon2id) of the digest a client sends.
#pragma once

#include <string>

// How much work a new hash costs: libsodium's minimum (for tests and benchmarks), its interactive
// limits (the default) or its moderate ones.
enum ELobbyHashCost { LOBBY_HASH_MINIMUM, LOBBY_HASH_INTERACTIVE, LOBBY_HASH_MODERATE };

// The stored form of the digest (an "$argon2id$..." text); empty when hashing failed (out of memory).
std::string HashLobbyDigest(const std::string& digest, ELobbyHashCost cost);
// True when the digest is the one the stored hash was made from; a stored text that is no hash is
// never matched.
bool VerifyLobbyDigest(const std::string& stored, const std::string& digest);
// Equal texts, compared in a time that depends on their length only.
bool SameSecret(const std::string& a, const std::string& b);
