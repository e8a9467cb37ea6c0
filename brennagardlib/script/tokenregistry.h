// CTokenRegistry: the process-wide keyword registry, mapping words to token ids and ids back to text.
#pragma once

#include <cstddef>
#include <string>

class CToken;

// One entry of the static keyword table: the keyword's permanent id and its text.
struct SStaticKeyword {
    int m_id;
    int m_length;
    const char* m_text;
};

// The registry holds the 1958 static keywords (ids 11 and 21..1977) and the dynamic tokens added at
// run time for other words (ids from 1978 on, in order of creation). Words are matched without regard
// to the case of ASCII letters. There is one registry per process; all methods are static. It is built
// once under the lexer lock; afterwards lookups, additions and text-table rebuilds are not locked and
// belong to the thread that parses or writes.
class CTokenRegistry {
public:
    // Number of static keywords.
    static constexpr int STATIC_TOKEN_COUNT = 1958;

    // Builds the registry unless it is built already, holding the named lock "BRENNAGARD_LEXER_MUTEX"
    // of the platform services while it does. Every lexer constructor calls this.
    static void EnsureBuilt();
    // True once the registry is built (and until Release).
    static bool IsBuilt();
    // Interns the static keyword table into the word tree and sets the next free id to 1978.
    // Does nothing when the registry is already built.
    static void Build();

    // The id of the word (cut to 255 characters), adding a dynamic token for a word not yet known.
    // Builds the registry first if needed. An empty word has no token and gives 0.
    static int GetOrAdd(const char* word, size_t length);
    // The same for a string.
    static int GetOrAdd(const std::string& word) { return GetOrAdd(word.data(), word.size()); }
    // Public form of GetOrAdd, used by database entries to make their names tokens.
    static int GetTokenId(const std::string& word) { return GetOrAdd(word.data(), word.size()); }

    // The id of a known word (static or dynamic, any letter case), or 0 when the registry is not
    // built or does not hold the word. Adds nothing; this is the lexer's keyword classification.
    static int Find(const char* word, size_t length);
    // The same for a NUL-terminated word.
    static int Find(const char* word);

    // Rebuilds the id-to-text table from the static and dynamic tokens and the punctuation texts.
    static void BuildTextTable();
    // The text of an id; empty for an id without text or outside 0..next free id - 1. Builds the
    // registry and rebuilds a stale text table first if needed.
    static std::string GetTokenText(int id);
    // The same without a copy; the reference stays valid until the next token is added or the
    // registry is released.
    static const std::string& GetTokenTextRef(int id);

    // Frees the dynamic tokens and the word tree and clears the built flag (shutdown).
    static void Release();

    // Number of static keywords (1958).
    static int GetStaticTokenCount() { return STATIC_TOKEN_COUNT; }
    // The static keyword in slot index (0..1957); an unclassified empty token for other indexes.
    static const CToken& GetStaticToken(int index);
    // The raw static keyword table in slot order, STATIC_TOKEN_COUNT entries.
    static const SStaticKeyword* GetStaticKeywordTable();

    // One more than the largest id in use; 0 before the first build.
    static int GetNextFreeId();
    // Number of dynamic tokens added since the registry was built.
    static int GetDynamicTokenCount();
};

// The id of a word, adding a dynamic token for a new one (CTokenRegistry::GetTokenId).
inline int GetTokenId(const std::string& word) { return CTokenRegistry::GetTokenId(word); }

// The text of a token id (CTokenRegistry::GetTokenText).
inline std::string GetTokenText(int id) { return CTokenRegistry::GetTokenText(id); }

// Number of static keywords (1958).
inline int GetStaticTokenCount() { return CTokenRegistry::GetStaticTokenCount(); }

// The static keyword in slot index.
inline const CToken& GetStaticToken(int index) { return CTokenRegistry::GetStaticToken(index); }
