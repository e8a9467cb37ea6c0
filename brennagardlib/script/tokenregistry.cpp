// CTokenRegistry: the word tree of static and dynamic tokens and the id-to-text table.
#include "brennagardlib/script/tokenregistry.h"

#include "brennagardlib/core/criticalsection.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/ternarytree.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The words of the tree again, in an open-addressed hash table keyed by their lower-cased text: the
// lexer classifies every word it reads, and a probe of this table costs a fraction of a walk down the
// tree. It always gives the tree's answer: every word goes into both, under the same key.
class CWordIndex {
public:
    // The id stored under the word (up to its first NUL, in any letter case), or 0.
    int Find(const char* word, size_t length) const {
        if (m_slots.empty()) return 0;
        char folded[CToken::MAX_TEXT_LENGTH + 1];
        const uint64_t hash = Fold(word, length, folded);
        if (length == 0) return 0;
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const SSlot& slot = m_slots[i];
            if (slot.m_id == 0) return 0;
            if (slot.m_hash == static_cast<uint32_t>(hash) && slot.m_length == length &&
                std::memcmp(m_text.data() + slot.m_offset, folded, length) == 0)
                return slot.m_id;
        }
    }
    // Stores the id under the word (up to its first NUL), replacing the id of the same key.
    void Insert(const char* word, size_t length, int id) {
        char folded[CToken::MAX_TEXT_LENGTH + 1];
        const uint64_t hash = Fold(word, length, folded);
        if (length == 0 || id == 0) return;
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            SSlot& slot = m_slots[i];
            if (slot.m_id == 0) {
                slot = SSlot{static_cast<uint32_t>(hash), static_cast<uint32_t>(m_text.size()),
                             static_cast<uint32_t>(length), id};
                m_text.append(folded, length);
                ++m_count;
                return;
            }
            if (slot.m_hash == static_cast<uint32_t>(hash) && slot.m_length == length &&
                std::memcmp(m_text.data() + slot.m_offset, folded, length) == 0) {
                slot.m_id = id;
                return;
            }
        }
    }
    void Clear() {
        m_slots.clear();
        m_text.clear();
        m_count = 0;
        m_mask = 0;
    }

private:
    struct SSlot {
        uint32_t m_hash;
        uint32_t m_offset;
        uint32_t m_length;
        int32_t m_id;  // 0: empty
    };

    // The key of a word: at most 255 characters, up to its first NUL, ASCII letters lower-cased (as the
    // tree compares them), written to `folded`; `length` becomes the key's length. Eight characters at a
    // time: the upper-case letters of a block are found with carry-free byte arithmetic.
    static uint64_t Fold(const char* word, size_t& length, char* folded) {
        if (word == nullptr) length = 0;
        if (length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) length = CToken::MAX_TEXT_LENGTH;
        constexpr uint64_t ONES = 0x0101010101010101ull;
        constexpr uint64_t HIGH = 0x8080808080808080ull;
        uint64_t hash = 0;
        size_t done = 0;
        while (done < length) {
            const size_t count = length - done < 8 ? length - done : 8;
            uint64_t block = 0;
            if (count == 8) {
                std::memcpy(&block, word + done, 8);
            } else {
                for (size_t i = 0; i < count; ++i)
                    block |= static_cast<uint64_t>(static_cast<unsigned char>(word[done + i])) << (8 * i);
            }
            // A NUL ends the key: the bytes from it on are dropped.
            const uint64_t zero = (block - ONES) & ~block & HIGH;
            size_t used = count;
            if (zero != 0) {
                const size_t at = static_cast<size_t>(__builtin_ctzll(zero)) / 8;
                if (at < count) {
                    used = at;
                    block &= at == 0 ? 0 : (~0ull >> (64 - 8 * at));
                }
            }
            // Bytes 'A' to 'Z' (below 0x80) gain 0x20.
            const uint64_t low7 = block & ~HIGH;
            const uint64_t atLeastA = low7 + ONES * (0x80 - 'A');
            const uint64_t pastZ = low7 + ONES * (0x80 - 'Z' - 1);
            block |= ((atLeastA & ~pastZ & ~block & HIGH) >> 2);
            std::memcpy(folded + done, &block, used);
            hash = (hash ^ block) * 0x9E3779B97F4A7C15ull;
            hash ^= hash >> 29;
            done += used;
            if (used < count) {
                length = done;
                break;
            }
        }
        return (hash ^ length) * 0xBF58476D1CE4E5B9ull >> 16;
    }
    void Grow() {
        std::vector<SSlot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 4096 : old.size() * 2, SSlot{0, 0, 0, 0});
        m_mask = m_slots.size() - 1;
        for (const SSlot& slot : old) {
            if (slot.m_id == 0) continue;
            size_t i = slot.m_hash & m_mask;
            while (m_slots[i].m_id != 0) i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }

    std::vector<SSlot> m_slots;
    // The keys of the slots, one after the other.
    std::string m_text;
    size_t m_count = 0;
    size_t m_mask = 0;
};

// The process-wide registry state.
struct SRegistryState {
    // Word to id, keyed without regard to ASCII letter case; owns the int values.
    COwningTernaryTree<int> m_tree;
    // The same words and ids, for the lexer's classification.
    CWordIndex m_index;
    // Dynamic tokens in order of creation; each token's type is its id.
    std::vector<std::unique_ptr<CToken>> m_dynamicTokens;
    // One more than the largest id in use; 0 until the registry is built.
    int m_nextFreeId = 0;
    // The largest static id, found when the static table is interned.
    int m_largestStaticId = 0;
    std::atomic<bool> m_built{false};
    // Text of every id below the table's size.
    std::vector<std::string> m_textTable;
    // Set when the registry was (re)built after the text table was filled.
    bool m_textTableStale = true;
};

SRegistryState& GetState() {
    static SRegistryState state;
    return state;
}

const char* const LEXER_MUTEX_NAME = "BRENNAGARD_LEXER_MUTEX";

// Holds a critical section (if any) for the lifetime of a scope and deletes it afterwards.
class CSectionGuard {
public:
    explicit CSectionGuard(CCriticalSection* section) : m_section(section) {
        if (m_section != nullptr) {
            m_section->Enter();
        }
    }
    ~CSectionGuard() {
        if (m_section != nullptr) {
            m_section->Leave();
            delete m_section;
        }
    }
    CSectionGuard(const CSectionGuard&) = delete;
    CSectionGuard& operator=(const CSectionGuard&) = delete;

private:
    CCriticalSection* m_section;
};

// The length of a word as a key: up to its first NUL, at most 255 characters.
size_t KeyLength(const char* word, size_t length) {
    if (word == nullptr) {
        return 0;
    }
    if (length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) {
        length = CToken::MAX_TEXT_LENGTH;
    }
    const void* nul = std::memchr(word, '\0', length);
    return nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - word) : length;
}

}  // namespace

void CTokenRegistry::EnsureBuilt() {
    SRegistryState& state = GetState();
    if (state.m_built.load(std::memory_order_acquire)) {
        return;
    }
    CSectionGuard guard(CSystem::GetInstance()->CreateCriticalSection(LEXER_MUTEX_NAME));
    // A second thread that waited on the lock finds the work done.
    if (!state.m_built.load(std::memory_order_acquire)) {
        state.m_nextFreeId = 0;
        Build();
    }
}

bool CTokenRegistry::IsBuilt() { return GetState().m_built.load(std::memory_order_acquire); }

void CTokenRegistry::Build() {
    SRegistryState& state = GetState();
    if (state.m_built.load(std::memory_order_acquire)) {
        return;
    }
    // Bulk loading through the staging list keeps the tree balanced.
    state.m_tree.BeginStaging();
    int largest = 0;
    const SStaticKeyword* table = GetStaticKeywordTable();
    for (int i = 0; i < STATIC_TOKEN_COUNT; ++i) {
        state.m_tree.Insert(std::string(table[i].m_text, static_cast<size_t>(table[i].m_length)),
                            new int(table[i].m_id));
        if (table[i].m_id > largest) {
            largest = table[i].m_id;
        }
    }
    state.m_tree.Build();
    // The index takes each keyword with the id the tree answers for it.
    for (int i = 0; i < STATIC_TOKEN_COUNT; ++i) {
        const size_t length = static_cast<size_t>(table[i].m_length);
        if (const int* id = state.m_tree.FindKey(table[i].m_text, length))
            state.m_index.Insert(table[i].m_text, length, *id);
    }
    state.m_largestStaticId = largest;
    state.m_nextFreeId = largest + 1;
    state.m_textTableStale = true;
    state.m_built.store(true, std::memory_order_release);
}

int CTokenRegistry::GetOrAdd(const char* word, size_t length) {
    // The key is the text the token keeps, so a long word is found again under its cut form.
    length = KeyLength(word, length);
    if (length == 0) {
        return 0;
    }
    EnsureBuilt();
    SRegistryState& state = GetState();
    if (const int id = state.m_index.Find(word, length)) {
        return id;
    }
    const int id = state.m_largestStaticId + static_cast<int>(state.m_dynamicTokens.size()) + 1;
    std::unique_ptr<CToken> token(new CToken(id, word, length));
    std::unique_ptr<int> value(new int(id));
    state.m_tree.Insert(std::string(token->GetText(), static_cast<size_t>(token->GetLength())),
                        value.release());
    state.m_index.Insert(token->GetText(), static_cast<size_t>(token->GetLength()), id);
    state.m_dynamicTokens.push_back(std::move(token));
    state.m_nextFreeId = id + 1;
    return id;
}

int CTokenRegistry::Find(const char* word, size_t length) {
    SRegistryState& state = GetState();
    if (!state.m_built.load(std::memory_order_acquire) || word == nullptr) {
        return 0;
    }
    if (length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) {
        length = CToken::MAX_TEXT_LENGTH;
    }
    return state.m_index.Find(word, length);
}

int CTokenRegistry::Find(const char* word) { return word != nullptr ? Find(word, std::strlen(word)) : 0; }

void CTokenRegistry::BuildTextTable() {
    SRegistryState& state = GetState();
    std::vector<std::string>& table = state.m_textTable;
    table.clear();
    const size_t size = state.m_nextFreeId > 0 ? static_cast<size_t>(state.m_nextFreeId) : 0;
    table.resize(size);
    auto set = [&table](int id, const char* text, size_t length) {
        if (id >= 0 && static_cast<size_t>(id) < table.size()) {
            table[static_cast<size_t>(id)].assign(text, length);
        }
    };
    const SStaticKeyword* statics = GetStaticKeywordTable();
    for (int i = 0; i < STATIC_TOKEN_COUNT; ++i) {
        set(statics[i].m_id, statics[i].m_text, static_cast<size_t>(statics[i].m_length));
    }
    for (const std::unique_ptr<CToken>& token : state.m_dynamicTokens) {
        set(token->GetType(), token->GetText(), static_cast<size_t>(token->GetLength()));
    }
    set(TOKEN_EQUALS, "=", 1);
    set(TOKEN_QUOTE, "\"", 1);
    set(TOKEN_OPEN_BRACE, "{", 1);
    set(TOKEN_CLOSE_BRACE, "}", 1);
    set(TOKEN_OPEN_PAREN, "(", 1);
    set(TOKEN_CLOSE_PAREN, ")", 1);
    set(TOKEN_COMMENT, "#", 1);
    set(TOKEN_COMMA, ",", 1);
    set(TOKEN_NEWLINE, "\n", 1);
    set(TOKEN_TAB, "\t", 1);
    set(TOKEN_SPACE, " ", 1);
    state.m_textTableStale = false;
}

const std::string& CTokenRegistry::GetTokenTextRef(int id) {
    static const std::string empty;
    EnsureBuilt();
    SRegistryState& state = GetState();
    if (state.m_textTableStale || state.m_textTable.size() != static_cast<size_t>(state.m_nextFreeId)) {
        BuildTextTable();
    }
    if (id < 0 || static_cast<size_t>(id) >= state.m_textTable.size()) {
        return empty;
    }
    return state.m_textTable[static_cast<size_t>(id)];
}

std::string CTokenRegistry::GetTokenText(int id) { return GetTokenTextRef(id); }

void CTokenRegistry::Release() {
    SRegistryState& state = GetState();
    state.m_dynamicTokens.clear();
    state.m_tree.DeleteAll();
    state.m_index.Clear();
    state.m_textTableStale = true;
    state.m_built.store(false, std::memory_order_release);
}

const CToken& CTokenRegistry::GetStaticToken(int index) {
    static const std::vector<CToken> tokens = [] {
        std::vector<CToken> result;
        result.reserve(STATIC_TOKEN_COUNT);
        const SStaticKeyword* table = GetStaticKeywordTable();
        for (int i = 0; i < STATIC_TOKEN_COUNT; ++i) {
            result.emplace_back(table[i].m_id, table[i].m_text, static_cast<size_t>(table[i].m_length));
        }
        return result;
    }();
    static const CToken none;
    if (index < 0 || index >= STATIC_TOKEN_COUNT) {
        return none;
    }
    return tokens[static_cast<size_t>(index)];
}

int CTokenRegistry::GetNextFreeId() { return GetState().m_nextFreeId; }

int CTokenRegistry::GetDynamicTokenCount() { return static_cast<int>(GetState().m_dynamicTokens.size()); }
