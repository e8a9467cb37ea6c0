// Tests of CTokenRegistry: building, word lookup, dynamic tokens, the id-to-text table and release.
#include "brennagardlib/script/tokenregistry.h"

#include "brennagardlib/core/criticalsection.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every test starts from a freshly built registry without dynamic tokens.
class TokenRegistryTest : public ::testing::Test {
protected:
    // The registry is state shared by the whole process, so it is released first: EnsureBuilt does
    // nothing on a built registry and would keep the dynamic tokens of an earlier user.
    void SetUp() override {
        CTokenRegistry::Release();
        CTokenRegistry::EnsureBuilt();
    }
    // Leaves no dynamic words or ids behind for whatever runs next in the process.
    void TearDown() override { CTokenRegistry::Release(); }
};

// Static ids end at 1977, the id of "args", so dynamic ids start at 1978. Many tests below count
// from that number, and a new static keyword would shift it.
TEST_F(TokenRegistryTest, BuildSetsNextFreeId) {
    EXPECT_TRUE(CTokenRegistry::IsBuilt());
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1978);
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 0);
    // Building again changes nothing.
    CTokenRegistry::Build();
    CTokenRegistry::EnsureBuilt();
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1978);
    EXPECT_EQ(CTokenRegistry::GetTokenId("yes"), 552);
}

// Checks both lookups against fixed ids. Letter case is ignored but other characters count:
// "anisotropicfiltering" and "anisotropic_filtering" are two keywords with the ids 355 and 387.
TEST_F(TokenRegistryTest, StaticWordsAreFoundInAnyCase) {
    struct Case {
        const char* word;
        int id;
    };
    const Case cases[] = {
        {"YES", 552},
        {"yes", 552},
        {"No", 553},
        {"id", 11},
        {"ID", 11},
        {"idtype", 21},
        {"long_float", 399},
        {"NOOFFRAMES", 27},
        {"noofframes", 27},
        {"args", 1977},
        {"3dButtonType", 168},
        {"Size", 46},
        {"EMFXActorType", 369},
        {"anisotropicfiltering", 355},
        {"anisotropic_filtering", 387},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTokenRegistry::Find(c.word), c.id) << c.word;
        EXPECT_EQ(CTokenRegistry::GetTokenId(c.word), c.id) << c.word;
    }
    // GetTokenId adds words it does not know, so a count of 0 shows that it found each of these
    // among the static ones.
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 0);
    // Every static keyword maps to its own id.
    for (int i = 0; i < CTokenRegistry::GetStaticTokenCount(); ++i) {
        const CToken& token = CTokenRegistry::GetStaticToken(i);
        // Fails if two static keywords differ only in letter case, since one word can lead to just
        // one id.
        ASSERT_EQ(CTokenRegistry::Find(token.GetText()), token.GetType()) << token.GetText();
    }
}

// Find returns 0 for a word it does not know and leaves the registry unchanged, where GetTokenId
// would add the word. Prefixes, longer words, empty text and null are all reported as 0.
TEST_F(TokenRegistryTest, FindDoesNotAdd) {
    EXPECT_EQ(CTokenRegistry::Find("notakeyword"), 0);
    EXPECT_EQ(CTokenRegistry::Find("ye"), 0);  // a proper prefix of a keyword
    EXPECT_EQ(CTokenRegistry::Find("yess"), 0);
    EXPECT_EQ(CTokenRegistry::Find(""), 0);
    EXPECT_EQ(CTokenRegistry::Find(nullptr), 0);
    // Lookup by pointer and length needs no terminator after the word.
    const char text[] = "size=12";
    EXPECT_EQ(CTokenRegistry::Find(text, 4), TOKEN_SIZE);
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 0);
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1978);
}

// Ids are handed out one by one from 1978, and a repeated word gets its first id again without
// using up a new one.
TEST_F(TokenRegistryTest, DynamicTokensGetIdsInOrderOfCreation) {
    EXPECT_EQ(CTokenRegistry::GetTokenId("temple_of_ise"), 1978);
    EXPECT_EQ(CTokenRegistry::GetTokenId("yamato"), 1979);
    EXPECT_EQ(CTokenRegistry::GetTokenId("temple_of_ise"), 1978);
    // A word differing only in letter case is the same token, kept in its first form.
    EXPECT_EQ(CTokenRegistry::GetTokenId("Temple_Of_Ise"), 1978);
    EXPECT_EQ(CTokenRegistry::GetTokenText(1978), "temple_of_ise");
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1980);
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 2);
    // The lexer's lookup now finds the dynamic words.
    EXPECT_EQ(CTokenRegistry::Find("YAMATO"), 1979);
    // Pointer-and-length form.
    const char text[] = "kyushu{";
    // The length 6 leaves out the brace, so the registered text is "kyushu".
    EXPECT_EQ(CTokenRegistry::GetOrAdd(text, 6), 1980);
    EXPECT_EQ(CTokenRegistry::GetTokenText(1980), "kyushu");
    // The free function works on the same registry as the class.
    EXPECT_EQ(GetTokenId("kyushu"), 1980);
}

TEST_F(TokenRegistryTest, ManyDynamicWordsAreFoundInAnyCaseOfTheirAsciiLettersOnly) {
    // Words of every length up to past eight characters, with the bytes next to the letters ('@', '[', '`',
    // '{') and bytes above 0x7F, which only match themselves.
    std::vector<std::string> words;
    // The words have 2 to 17 characters. For i = 3 three extras are taken from index 3 on, which
    // gives "w3{" followed by the bytes 0xC1 and 0xE1. The number in front keeps the words
    // distinct, so each gets the next id.
    for (int i = 0; i < 5000; ++i) {
        std::string word = "w" + std::to_string(i);
        const char extras[] = {'@', '[', '`', '{', '\xC1', '\xE1', 'Q', 'z'};
        for (int k = 0; k < i % 13; ++k) word += extras[(i + k) % 8];
        words.push_back(word);
        ASSERT_EQ(CTokenRegistry::GetTokenId(word), 1978 + i) << word;
    }
    // Swaps the case of ASCII letters alone. The codes of the two cases are 32 apart, and other
    // bytes pass through unchanged.
    auto swapCase = [](std::string word) {
        for (char& c : word) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            } else if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + 32);
            }
        }
        return word;
    };
    for (int i = 0; i < 5000; ++i) {
        const std::string& word = words[static_cast<size_t>(i)];
        ASSERT_EQ(CTokenRegistry::Find(swapCase(word).c_str()), 1978 + i) << word;
        // '@' and '`', '[' and '{', 0xC1 and 0xE1 differ by the case bit but are no letters.
        std::string other = word;
        for (char& c : other) {
            if (c == '@' || c == '[' || c == '\xC1') c = static_cast<char>(c + 32);
        }
        if (other != word) {
            // Checks just that the changed word does not lead to this id. A lookup that set the
            // case bit without first testing for a letter would treat '@' and '`' as equal and
            // fail here.
            EXPECT_NE(CTokenRegistry::Find(other.c_str()), 1978 + i) << word;
        }
    }
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 5000);
    // The key of a word ends at its first NUL.
    const char withNul[] = "SIZE\0zz";
    // The length 7 covers the NUL and "zz", but the key is "SIZE", so the static keyword is found
    // and GetOrAdd below creates nothing.
    EXPECT_EQ(CTokenRegistry::Find(withNul, 7), TOKEN_SIZE);
    EXPECT_EQ(CTokenRegistry::GetOrAdd(withNul, 7), TOKEN_SIZE);
    // With the NUL in front the key is empty, which has no token.
    EXPECT_EQ(CTokenRegistry::Find("\0size", 5), 0);
}

TEST_F(TokenRegistryTest, EmptyWordHasNoToken) {
    EXPECT_EQ(CTokenRegistry::GetTokenId(""), 0);
    // A null pointer gives 0 even with a length of 5.
    EXPECT_EQ(CTokenRegistry::GetOrAdd(nullptr, 5), 0);
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 0);
}

TEST_F(TokenRegistryTest, LongWordIsRegisteredUnderItsCutText) {
    // The text has 301 characters, and the 'b' lies beyond the 255 a token can hold.
    const std::string longWord = std::string(300, 'a') + "b";
    const int id = CTokenRegistry::GetTokenId(longWord);
    EXPECT_EQ(id, 1978);
    EXPECT_EQ(CTokenRegistry::GetTokenText(id), std::string(255, 'a'));
    // The same long word again, or its cut form, is the same token.
    EXPECT_EQ(CTokenRegistry::GetTokenId(longWord), id);
    EXPECT_EQ(CTokenRegistry::GetTokenId(std::string(255, 'a')), id);
    // Find must cut the word in the same way before it compares. Otherwise the long form would
    // miss the entry stored under its first 255 characters.
    EXPECT_EQ(CTokenRegistry::Find(longWord.c_str()), id);
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 1);
}

// Ids without a text, ids not handed out yet such as 1978, negative ids and ids far out of range
// all give an empty string, so callers need no range check.
TEST_F(TokenRegistryTest, TokenTexts) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "="},
        {2, "\""},
        {3, "{"},
        {4, "}"},
        {5, "("},
        {6, ")"},
        {7, ""},
        {8, ","},
        {9, "#"},
        {10, ""},
        {11, "id"},
        {12, ""},
        {13, ""},
        {14, ""},
        {15, ""},
        {16, "\n"},
        {17, "\t"},
        {18, " "},
        {19, ""},
        {20, ""},
        {21, "idtype"},
        {399, "long_float"},
        {552, "yes"},
        {1977, "args"},
        {1978, ""},
        {-1, ""},
        {100000, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTokenRegistry::GetTokenText(c.id), c.text) << c.id;
        EXPECT_EQ(GetTokenText(c.id), c.text) << c.id;
    }
}

TEST_F(TokenRegistryTest, TextTableFollowsNewTokens) {
    // Reading a text first puts the table to use before new words arrive. A table filled once and
    // not extended would miss the two words added below.
    EXPECT_EQ(CTokenRegistry::GetTokenText(21), "idtype");
    const int id = CTokenRegistry::GetTokenId("Shinto");
    EXPECT_EQ(CTokenRegistry::GetTokenText(id), "Shinto");
    const int next = CTokenRegistry::GetTokenId("Buddhist");
    EXPECT_EQ(CTokenRegistry::GetTokenTextRef(next), "Buddhist");
    EXPECT_EQ(CTokenRegistry::GetTokenText(id), "Shinto");
}

TEST_F(TokenRegistryTest, ReleaseAndRebuild) {
    const int first = CTokenRegistry::GetTokenId("first_word");
    // Reading the text puts "first_word" in the table, so an outdated entry would be there to show
    // up after the rebuild.
    EXPECT_EQ(CTokenRegistry::GetTokenText(first), "first_word");
    CTokenRegistry::Release();
    EXPECT_FALSE(CTokenRegistry::IsBuilt());
    // Find does not build a released registry: even a static keyword gives 0 until something else
    // builds it.
    EXPECT_EQ(CTokenRegistry::Find("yes"), 0);
    EXPECT_EQ(CTokenRegistry::GetDynamicTokenCount(), 0);
    // The next free id stays until the registry is built again.
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1979);

    CTokenRegistry::EnsureBuilt();
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1978);
    EXPECT_EQ(CTokenRegistry::Find("first_word"), 0);
    // A new word reuses the id; the text table must not serve the old word for it.
    EXPECT_EQ(CTokenRegistry::GetTokenId("second_word"), 1978);
    EXPECT_EQ(CTokenRegistry::GetTokenText(1978), "second_word");
}

// Each Release is followed by a different entry point. GetTokenText and GetTokenId build the
// registry themselves, while Find does not.
TEST_F(TokenRegistryTest, WorksUnbuiltOnDemand) {
    CTokenRegistry::Release();
    EXPECT_EQ(CTokenRegistry::GetTokenText(552), "yes");
    EXPECT_TRUE(CTokenRegistry::IsBuilt());
    CTokenRegistry::Release();
    // The new word gets 1978, so the static keywords were in place before it was added.
    EXPECT_EQ(CTokenRegistry::GetTokenId("brand_new"), 1978);
    EXPECT_EQ(CTokenRegistry::GetTokenId("yes"), 552);
    EXPECT_EQ(CTokenRegistry::GetTokenText(1978), "brand_new");
}

// A critical section over one process-wide recursive mutex that counts its use.
class CCountingSection : public CCriticalSection {
public:
    explicit CCountingSection(const std::string& name) : m_name(name) {}
    // Counted so that the test can see that the registry deletes the section it was given.
    ~CCountingSection() override { ++s_deleted; }
    // s_entered is raised in Enter, not here.
    bool TryEnter() override { return Mutex().try_lock(); }
    // Both counters change while the mutex is held: after locking here and before unlocking in
    // Leave.
    void Enter() override {
        Mutex().lock();
        ++s_entered;
    }
    void Leave() override {
        ++s_left;
        Mutex().unlock();
    }
    const std::string& GetName() const override { return m_name; }

    // One mutex serves every instance. CreateCriticalSection returns a new object per call, so
    // threads holding different objects exclude each other only because the mutex is shared.
    static std::recursive_mutex& Mutex() {
        static std::recursive_mutex mutex;
        return mutex;
    }
    static std::atomic<int> s_entered;
    static std::atomic<int> s_left;
    static std::atomic<int> s_deleted;

private:
    std::string m_name;
};

std::atomic<int> CCountingSection::s_entered{0};
std::atomic<int> CCountingSection::s_left{0};
std::atomic<int> CCountingSection::s_deleted{0};

class CLockingSystem : public CNullSystem {
public:
    // Returns a new object that the caller has to delete. The names are recorded under a separate
    // mutex, because racing threads may call this at the same time.
    CCriticalSection* CreateCriticalSection(const std::string& name) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.push_back(name);
        return new CCountingSection(name);
    }
    // Returns a copy made under the lock, so the caller can read it while other threads add names.
    std::vector<std::string> GetNames() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

// Replaces the system object with one that hands out counting sections, then checks a single build
// and a race of eight threads.
TEST_F(TokenRegistryTest, BuildsUnderTheLexerLock) {
    CSystem::ReleaseInstance();
    CLockingSystem* system = new CLockingSystem;
    CSystem::SetInstance(system);
    // SetUp has already built the registry. Without this release the EnsureBuilt below would find
    // nothing to do and take no lock. The counters are cleared after it, so they cover the build
    // alone.
    CTokenRegistry::Release();
    CCountingSection::s_entered = 0;
    CCountingSection::s_left = 0;
    CCountingSection::s_deleted = 0;

    CTokenRegistry::EnsureBuilt();
    ASSERT_EQ(system->GetNames().size(), 1u);
    EXPECT_EQ(system->GetNames()[0], "BRENNAGARD_LEXER_MUTEX");
    EXPECT_EQ(CCountingSection::s_entered, 1);
    EXPECT_EQ(CCountingSection::s_left, 1);
    EXPECT_EQ(CCountingSection::s_deleted, 1);

    // Once built, no lock is taken.
    CTokenRegistry::EnsureBuilt();
    EXPECT_EQ(system->GetNames().size(), 1u);

    // Threads that race to build the registry all see one complete registry.
    CTokenRegistry::Release();
    std::vector<std::thread> threads;
    // The threads count errors here and the main thread does the checking once they are joined.
    std::atomic<int> wrong{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&wrong] {
            CTokenRegistry::EnsureBuilt();
            // The two ids lie well apart, one of them being the last static id, so a registry seen
            // half-built is likely to fail one of the lookups.
            if (CTokenRegistry::Find("yes") != 552 || CTokenRegistry::Find("args") != 1977) {
                ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
    // Still 1978 after eight racing calls, so the keywords were not registered twice.
    EXPECT_EQ(CTokenRegistry::GetNextFreeId(), 1978);
    // How many threads take the lock depends on timing, so just the balance of entries and exits
    // is checked.
    EXPECT_EQ(CCountingSection::s_entered, CCountingSection::s_left);
    EXPECT_EQ(CTokenRegistry::GetTokenId("after_race"), 1978);

    // `system` must not be used after this point. TearDown then releases the registry without the
    // counting system in place.
    CSystem::ReleaseInstance();
}

}  // namespace
