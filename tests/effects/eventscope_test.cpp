// The event scope: subjects and the character it stands for, the generator, every scope key seen from
// a small realm, the sub-scope links, the save block in both layouts of a character, and scopes made,
// copied and resolved without allocating.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/eventscope.h"
#include "source/effects/scopekeyword.h"
#include "source/map/map.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/map/mapfolder.h"

namespace {

// Allocations of this thread while counting is on.
thread_local bool t_counting = false;
// Both variables are per thread, so allocations of other threads during the measured stretch do
// not count, and both have constant initial values, so operator new may read them during static
// initialisation.
thread_local int t_allocations = 0;

}  // namespace

// A sanitizer brings its own allocator, which a replaced operator new would bypass: there the counting
// pair is left out and the allocation test skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define EVENTSCOPE_COUNTING_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define EVENTSCOPE_COUNTING_ALLOCATOR 0
#endif
#endif
#ifndef EVENTSCOPE_COUNTING_ALLOCATOR
// Reached whenever nothing above set the macro, which includes a clang build without sanitizer: it
// enters the __has_feature branch and defines nothing there. The macro must have a value in any
// build because the allocation test uses it in an ordinary if.
#define EVENTSCOPE_COUNTING_ALLOCATOR 1
#endif

#if EVENTSCOPE_COUNTING_ALLOCATOR
// The replacement pair allocates with malloc and frees with free; GCC takes the free inside a replaced
// operator delete for a mismatch with operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replaces the global operator for the whole test program; the array form calls it by default, so
// arrays count too. malloc(0) may return null, which operator new must not do, so size 0 asks for
// one byte.
void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

CScopeKeyword Key(int type, const char* text) { return CScopeKeyword(CToken(type, text)); }

// A small realm: the daimyo holds the clan k_oda and the county of province 1 (de jure in d_east); his
// vassal holds the county of province 2 under k_oda; his son serves him; his own father died in 1590.
// Provinces 3 to 5 have no county.
class EventScopeTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        m_grandfather = Person(4, "1530.1.1", nullptr);
        m_grandfather->SetDeathDate(CDate("1590.1.1"));
        m_daimyo = Person(1, "1560.1.1", m_grandfather);
        m_clan = AddClan("k_oda", m_daimyo);
        m_duchy = Title("d_east", 3);
        m_countyOne = Title("c_one", 2, 1);
        m_countyTwo = Title("c_two", 2, 2);
        m_duchy->AddDeJureVassal(m_countyOne);
        m_duchy->AddDeJureVassal(m_countyTwo);
        Give(m_countyOne, m_daimyo);
        m_vassal = Person(2, "1565.1.1", nullptr);
        m_vassal->SetClan(m_clan);
        Give(m_countyTwo, m_vassal);
        // The vassal's county is under the clan de facto and under the duchy de jure, so the keys
        // for the two kinds of liege title give different answers.
        m_countyTwo->SetDeFactoLiege(m_clan);
        m_son = Person(3, "1585.1.1", m_daimyo);
        m_son->SetEmployer(m_daimyo);
        // No province and no holder: this is the vacant title of the scope key rows.
        m_empty = Title("c_empty", 2);
    }

    static CEventScope OnCharacter(CCharacter* character) { return effecttest::OnCharacter(character); }
    static CEventScope OnProvince(int32_t id) { return effecttest::OnProvince(id); }
    static CEventScope OnTitle(CLandedTitle* title) {
        CEventScope scope;
        scope.SetTitle(title);
        return scope;
    }

    CCharacter* m_grandfather = nullptr;
    CCharacter* m_daimyo = nullptr;
    CCharacter* m_vassal = nullptr;
    CCharacter* m_son = nullptr;
    CLandedTitle* m_clan = nullptr;
    CLandedTitle* m_duchy = nullptr;
    CLandedTitle* m_countyOne = nullptr;
    CLandedTitle* m_countyTwo = nullptr;
    CLandedTitle* m_empty = nullptr;
};

TEST_F(EventScopeTest, ASubjectSetterClearsTheOtherSubjectsTheWarAndThePendingId) {
    CEventScope scope(7);
    // A new scope is its own ROOT, FROM and PREV. The tests compare addresses here and below
    // because the links refer to scopes of the caller and do not copy them.
    EXPECT_EQ(&scope.GetRoot(), &scope);
    EXPECT_EQ(&scope.GetFrom(), &scope);
    EXPECT_EQ(&scope.GetPrev(), &scope);
    EXPECT_TRUE(scope.IsValid());
    EXPECT_FALSE(scope.IsUnrecognised());
    EXPECT_EQ(scope.GetTypeToken(), TOKEN_NONE);

    // Reading char=2 leaves a pending id and no character yet, so SetProvince has several kinds of
    // content to clear: the id, the title and the war set by hand below. A pending id left behind
    // would let a later ResolveCharacterId put character 2 back in.
    TextParser("char=2 province=3 title=\"c_one\" war=0 seed=9")->ReadObject(scope);
    CWar war;
    scope.SetWar(&war);
    scope.SetProvince(5);
    EXPECT_EQ(scope.GetProvinceId(), 5);
    EXPECT_FALSE(scope.GetCharacterField()->IsValid());
    EXPECT_FALSE(scope.GetTitle()->IsValid());
    EXPECT_EQ(scope.GetWar(), nullptr);
    EXPECT_TRUE(scope.GetPendingCharacterId().IsNull());
    scope.SetTitle(m_countyOne);
    EXPECT_EQ(scope.GetProvinceId(), 0);
    EXPECT_EQ(scope.GetTitle(), m_countyOne);
}

TEST_F(EventScopeTest, TheCharacterFollowsTheCharacterThenTheTitleThenTheProvince) {
    EXPECT_EQ(OnCharacter(m_son).GetCharacter(), m_son);
    EXPECT_EQ(OnTitle(m_countyTwo).GetCharacter(), m_vassal);
    EXPECT_EQ(OnProvince(1).GetCharacter(), m_daimyo);
    // Without an owner the answer is the shared null character, not a null pointer, so the caller
    // can ask IsValid at once.
    EXPECT_FALSE(OnProvince(3).GetCharacter()->IsValid());
    EXPECT_FALSE(CEventScope().GetCharacter()->IsValid());

    CEventScope root = OnProvince(2);
    CEventScope scope = OnCharacter(m_son);
    scope.SetRoot(root);
    // The ROOT's character is found by the same path: province 2 leads to the holder of its
    // county, although the scope itself stands on the son.
    EXPECT_EQ(scope.GetRootCharacter(), m_vassal);
}

TEST_F(EventScopeTest, TheGeneratorDrawsTheSameSequenceFromTheSameSeedAndRestarts) {
    CEventScope first(0);
    // state := state * 214013 + 2531011, each draw bits 16..30.
    EXPECT_EQ(first.Random(), 38);
    EXPECT_EQ(first.Random(), 7719);
    EXPECT_EQ(first.Random(), 21238);

    CEventScope a(12345);
    CEventScope b(12345);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 5; ++i) {
        drawn.push_back(a.Random());
        EXPECT_EQ(b.Random(), drawn.back());
        EXPECT_LE(drawn.back(), 32767);
    }
    a.RestartRandom();
    for (int32_t value : drawn) EXPECT_EQ(a.Random(), value);

    // A copy draws on from where its source stood, independently of it.
    CEventScope copy(a);
    EXPECT_EQ(copy.Random(), a.Random());

    // A saved seed sets the seed only; the state follows at the restart.
    CEventScope read(5);
    TextParser("seed=12345")->ReadObject(read);
    EXPECT_EQ(read.GetSeed(), 12345u);
    // The state is still the 5 of the constructor: reading a seed without RestartRandom would draw
    // on from the old sequence.
    EXPECT_EQ(read.GetRandomState(), 5u);
    read.RestartRandom();
    EXPECT_EQ(read.Random(), drawn.front());
}

// One row of the table: a starting scope, a key, and the province, character and title the result
// must hold. A subject that is not expected is 0 or the shared null object, so the rows check that
// a new subject has driven out the old one.
struct SRow {
    const char* m_name;
    CEventScope m_from;
    CScopeKeyword m_key;
    int32_t m_province;
    CCharacter* m_character;
    CLandedTitle* m_title;
    bool m_valid;
};

TEST_F(EventScopeTest, EveryScopeKeyResolvesToItsSubject) {
    CCharacter* none = GetNullCharacter();
    CLandedTitle* noTitle = GetNullLandedTitle();
    // The son becomes the heir of c_one through this; c_two gets no candidate and gives the row
    // without an heir.
    m_countyOne->AddCandidate(m_son);
    // Invalid means that the key is known but leads to nobody usable. Some keys then leave the
    // null object (no father), others the subject they started from (ally, guardian) or the dead
    // man himself (dead father). A title key leads to the title's holder and not to the title, and
    // a vacant one is valid with the null character. capital_scope for the landless son goes to
    // his employer's province 1.
    const std::vector<SRow> rows = {
        {"province number", OnCharacter(m_son), CScopeKeyword(CToken(4)), 4, none, noTitle, true},
        {"father", OnCharacter(m_son), Key(TOKEN_FATHER, "father"), 0, m_daimyo, noTitle, true},
        {"dead father", OnCharacter(m_daimyo), Key(TOKEN_FATHER, "father"), 0, m_grandfather, noTitle, false},
        {"no father", OnCharacter(m_vassal), Key(TOKEN_FATHER, "father"), 0, none, noTitle, false},
        {"no mother", OnCharacter(m_son), Key(TOKEN_MOTHER, "mother"), 0, none, noTitle, false},
        {"unmarried", OnCharacter(m_vassal), Key(TOKEN_SPOUSE, "spouse"), 0, none, noTitle, false},
        {"employer", OnCharacter(m_son), Key(TOKEN_EMPLOYER, "employer"), 0, m_daimyo, noTitle, true},
        {"employer of none", OnProvince(1), Key(TOKEN_EMPLOYER, "employer"), 0, none, noTitle, false},
        {"host", OnCharacter(m_vassal), Key(TOKEN_HOST, "host"), 0, m_vassal, noTitle, true},
        {"owner", OnProvince(1), Key(TOKEN_OWNER, "owner"), 0, m_daimyo, noTitle, true},
        {"owner of 0", OnCharacter(m_son), Key(TOKEN_OWNER, "owner"), 0, none, noTitle, false},
        {"controller of 0", OnCharacter(m_son), Key(TOKEN_CONTROLLER, "controller"), 0, none, noTitle, true},
        {"location kept", OnProvince(2), Key(TOKEN_LOCATION, "location"), 2, none, noTitle, true},
        {"location of none", OnTitle(m_countyOne), Key(TOKEN_LOCATION, "location"), 0, none, noTitle, false},
        {"country", OnCharacter(m_vassal), Key(TOKEN_COUNTRY, "country"), 0, none, m_countyTwo, true},
        {"realm", OnCharacter(m_vassal), Key(TOKEN_REALM, "realm"), 0, none, m_clan, true},
        {"primary title", OnCharacter(m_vassal), Key(TOKEN_PRIMARY_TITLE, "primary_title"), 0, none,
         m_countyTwo, true},
        {"no primary title", OnCharacter(m_son), Key(TOKEN_PRIMARY_TITLE, "primary_title"), 0, none, noTitle,
         false},
        {"capital of employer", OnCharacter(m_son), Key(TOKEN_CAPITAL_SCOPE, "capital_scope"), 1, none,
         noTitle, true},
        {"capital of owner", OnProvince(2), Key(TOKEN_CAPITAL_SCOPE, "capital_scope"), 2, none, noTitle,
         true},
        {"capital of none", OnTitle(m_countyOne), Key(TOKEN_CAPITAL_SCOPE, "capital_scope"), 0, none, noTitle,
         false},
        {"liege", OnCharacter(m_vassal), Key(TOKEN_LIEGE, "liege"), 0, m_daimyo, noTitle, true},
        {"ruler of province", OnProvince(2), Key(TOKEN_RULER, "ruler"), 0, m_vassal, noTitle, true},
        {"liege of ownerless", OnProvince(3), Key(TOKEN_LIEGE, "liege"), 0, none, noTitle, false},
        {"top liege", OnCharacter(m_vassal), Key(TOKEN_TOP_LIEGE, "top_liege"), 0, m_daimyo, noTitle, true},
        {"top liege of province", OnProvince(2), Key(TOKEN_TOP_LIEGE, "top_liege"), 0, m_daimyo, noTitle,
         true},
        {"first son", OnCharacter(m_daimyo), Key(TOKEN_FIRST_SON, "first_son"), 0, m_son, noTitle, true},
        {"heir", OnTitle(m_countyOne), Key(TOKEN_CURRENT_HEIR, "current_heir"), 0, m_son, noTitle, true},
        {"no heir", OnTitle(m_countyTwo), Key(TOKEN_CURRENT_HEIR, "current_heir"), 0, none, noTitle, false},
        {"holder", OnTitle(m_countyTwo), Key(TOKEN_HOLDER_SCOPE, "holder_scope"), 0, m_vassal, noTitle, true},
        {"plot target", OnCharacter(m_son), Key(TOKEN_PLOT_TARGET_CHAR, "plot_target_char"), 0, m_son,
         noTitle, false},
        {"de facto liege title", OnCharacter(m_vassal), Key(TOKEN_DEFACTO_LIEGE_TITLE, "defacto_liege_title"),
         0, none, m_clan, true},
        {"de jure liege title", OnProvince(2), Key(TOKEN_DEJURE_LIEGE_TITLE, "dejure_liege_title"), 0, none,
         m_duchy, true},
        {"liege title of landless", OnCharacter(m_son), Key(TOKEN_DEJURE_LIEGE_TITLE, "dejure_liege_title"),
         0, m_son, noTitle, false},
        {"county", OnProvince(1), Key(TOKEN_COUNTY, "county"), 0, none, m_countyOne, true},
        {"county of countyless", OnProvince(3), Key(TOKEN_COUNTY, "county"), 0, none, noTitle, false},
        {"duchy", OnProvince(2), Key(TOKEN_DUCHY, "duchy"), 0, none, m_duchy, true},
        {"kingdom", OnProvince(1), Key(TOKEN_KINGDOM, "kingdom"), 1, none, noTitle, false},
        {"ally", OnCharacter(m_son), Key(TOKEN_ALLY, "ally"), 0, m_son, noTitle, false},
        {"guardian", OnCharacter(m_son), Key(TOKEN_GUARDIAN, "guardian"), 0, m_son, noTitle, false},
        {"leader", OnCharacter(m_son), Key(TOKEN_LEADER, "leader"), 0, m_son, noTitle, true},
        {"enemy", OnProvince(3), Key(TOKEN_ENEMY, "enemy"), 3, none, noTitle, true},
        {"attacker without war", OnCharacter(m_son), Key(TOKEN_ATTACKER, "attacker"), 0, none, noTitle,
         false},
        {"title key", OnProvince(3), CScopeKeyword(CToken("c_two")), 0, m_vassal, noTitle, true},
        {"vacant title key", OnProvince(3), CScopeKeyword(CToken("c_empty")), 0, none, noTitle, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        const CEventScope result = row.m_from.ResolveScopeKeyword(row.m_key);
        EXPECT_EQ(result.IsValid(), row.m_valid);
        EXPECT_FALSE(result.IsUnrecognised());
        // The subject of an invalid result is not to be relied on, but these rows leave a defined one.
        EXPECT_EQ(result.GetProvinceId(), row.m_province);
        EXPECT_EQ(result.GetCharacterField(), row.m_character);
        EXPECT_EQ(result.GetTitle(), row.m_title);
    }
}

TEST_F(EventScopeTest, SeaZoneStandsOnTheSeaZoneOfTheScopesProvince) {
    // Land 1 and 2, sea 3 and 4 in a row: 2 lies on sea 3, 1 is inland.
    maptest::CMapFolder folder("scope_seazone");
    folder.DrawProvinces({"1234"}, 8);
    folder.SetCounts(5, 3);
    std::unique_ptr<CMap> map(folder.Load());
    // The world now refers to provinces of this map, so the end of the test empties the world's
    // list before it destroys the map, and then clears the current map so that no later test finds
    // it.
    m_state->SetProvinces(map->GetProvinces());
    const CScopeKeyword seaZone = Key(TOKEN_SEA_ZONE, "sea_zone");
    const struct {
        const char* name;
        CEventScope from;
        int32_t province;
    } rows[] = {
        {"coastal", OnProvince(2), 3},
        {"inland", OnProvince(1), 0},
        {"a sea", OnProvince(3), 0},
        {"a character", OnCharacter(m_son), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CEventScope result = row.from.ResolveScopeKeyword(seaZone);
        // Having no sea zone is an answer and not a failure: the scope stays valid with province
        // 0, for an inland province, a sea and a scope without a province alike.
        EXPECT_TRUE(result.IsValid());
        EXPECT_EQ(result.GetProvinceId(), row.province);
    }
    m_state->SetProvinces({});
    map.reset();
    CMap::SetCurrent(nullptr);
}

TEST_F(EventScopeTest, WhetherAKeyNamesAScopeIsALookUpThatAgreesWithItsResolution) {
    CToken province;
    province.SetIntValue(TOKEN_INT, 2);
    const struct {
        CScopeKeyword m_key;
        bool m_names;
    } cases[] = {
        {Key(TOKEN_FATHER, "father"), true}, {Key(TOKEN_KINGDOM, "kingdom"), true},
        {Key(TOKEN_LEADER, "leader"), true}, {Key(TOKEN_PREV, "prev"), true},
        {Key(TOKEN_DUCHY, "duchy"), true},   {CScopeKeyword(CToken("c_two")), true},
        {CScopeKeyword(province), true},     {Key(TOKEN_TRAIT, "trait"), false},
        {Key(TOKEN_LIMIT, "limit"), false},  {CScopeKeyword(CToken("no_such_key")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_key.GetToken().GetText());
        EXPECT_EQ(c.m_key.NamesScope(), c.m_names);
        // NamesScope needs no scope to start from. kingdom shows the difference to validity: it
        // names a scope even where no kingdom is found.
        EXPECT_EQ(OnCharacter(m_son).ResolveScopeKeyword(c.m_key).IsUnrecognised(), !c.m_names);
    }
}

TEST_F(EventScopeTest, AKeyThatNamesNoScopeIsInvalidAndUnrecognised) {
    // Three ways to name nothing: a word that is no title, a keyword that is no scope, and a text
    // longer than a token can hold, which is cut to CToken::MAX_TEXT_LENGTH.
    for (const CScopeKeyword& key : {CScopeKeyword(CToken("no_such_key")), Key(TOKEN_TRAIT, "trait"),
                                     CScopeKeyword(CToken(std::string(300, 'x')))}) {
        const CEventScope result = OnCharacter(m_son).ResolveScopeKeyword(key);
        EXPECT_FALSE(result.IsValid());
        EXPECT_TRUE(result.IsUnrecognised());
    }
    EXPECT_EQ(CScopeKeyword(CToken(std::string(300, 'x'))).GetToken().GetLength(), CToken::MAX_TEXT_LENGTH);
    // An invalid scope stays invalid in what it resolves.
    CEventScope invalid = OnCharacter(m_vassal).ResolveScopeKeyword(Key(TOKEN_FATHER, "father"));
    EXPECT_FALSE(invalid.ResolveScopeKeyword(Key(TOKEN_LEADER, "leader")).IsValid());
}

TEST_F(EventScopeTest, ATitleKeyKeepsTheTitlesIndexAndANegativeIndexIsNoTitle) {
    const CScopeKeyword key(CToken("c_one"));
    EXPECT_EQ(key.GetTitleKey(), "c_one");
    EXPECT_EQ(key.GetTitle(), m_countyOne);
    // The value of this title key is 0, while a number token keeps its number, a negative one
    // included. A text without a title answers with '---' in place of a key.
    EXPECT_EQ(key.GetValue(), 0);
    const CScopeKeyword missing(CToken("c_missing"));
    EXPECT_EQ(missing.GetTitleKey(), "---");
    EXPECT_FALSE(missing.NamesTitle());
    EXPECT_FALSE(CScopeKeyword(Key(TOKEN_FATHER, "father")).NamesTitle());
    EXPECT_EQ(CScopeKeyword(CToken(-3)).GetValue(), -3);
}

TEST_F(EventScopeTest, RootFromAndPrevKeepTheCurrentRootAndFromWithTheCurrentScopeAsPrev) {
    CEventScope root = OnCharacter(m_daimyo);
    CEventScope from = OnProvince(2);
    root.SetFrom(from);

    const CEventScope son = root.EnterScopeKeyword(Key(TOKEN_FIRST_SON, "first_son"));
    EXPECT_EQ(son.GetCharacterField(), m_son);
    EXPECT_EQ(&son.GetRoot(), &root);
    EXPECT_EQ(&son.GetFrom(), &from);
    EXPECT_EQ(&son.GetPrev(), &root);

    const struct {
        int m_type;
        const char* m_text;
        int32_t m_province;
        CCharacter* m_character;
    } links[] = {{TOKEN_ROOT, "root", 0, m_daimyo},
                 {TOKEN_FROM, "from", 2, GetNullCharacter()},
                 {TOKEN_PREV, "prev", 0, m_daimyo}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.m_text);
        const CEventScope resolved = son.ResolveScopeKeyword(Key(link.m_type, link.m_text));
        // The test asks for PREV after resolving and for the full set of links after entering.
        // Entering root, from or prev takes that scope's subject but not its links: ROOT and FROM
        // stay those of the son's scope and PREV is the son's scope itself, even for the key prev.
        EXPECT_EQ(&resolved.GetPrev(), &son);
        const CEventScope entered = son.EnterScopeKeyword(Key(link.m_type, link.m_text));
        EXPECT_TRUE(entered.IsValid());
        EXPECT_EQ(entered.GetProvinceId(), link.m_province);
        EXPECT_EQ(entered.GetCharacterField(), link.m_character);
        EXPECT_EQ(&entered.GetRoot(), &root);
        EXPECT_EQ(&entered.GetFrom(), &from);
        EXPECT_EQ(&entered.GetPrev(), &son);
    }
}

TEST_F(EventScopeTest, TheWarKeysNameTheFirstHolderOfEachSide) {
    CCharacter* enemy = AddCharacter(9, "Enemy");
    CLandedTitle* enemyClan = AddClan("k_enemy", enemy);
    CWar* war = AddWar("the war", {m_clan}, {enemyClan});
    CEventScope scope = OnCharacter(m_son);
    // The war goes in after the character, because a subject setter clears the war.
    scope.SetWar(war);
    const CEventScope attacker = scope.ResolveScopeKeyword(Key(TOKEN_ATTACKER, "attacker"));
    // The sides are lists of titles: the attacker's is k_oda, whose holder is the daimyo. A side
    // with no title, as the third party here and the defender of the empty war below, gives an
    // invalid scope.
    EXPECT_EQ(attacker.GetCharacterField(), m_daimyo);
    EXPECT_TRUE(attacker.IsValid());
    EXPECT_EQ(scope.ResolveScopeKeyword(Key(TOKEN_DEFENDER, "defender")).GetCharacterField(), enemy);
    EXPECT_FALSE(scope.ResolveScopeKeyword(Key(TOKEN_THIRDPARTY, "thirdparty")).IsValid());

    CWar empty;
    scope.SetWar(&empty);
    EXPECT_FALSE(scope.ResolveScopeKeyword(Key(TOKEN_DEFENDER, "defender")).IsValid());
}

TEST_F(EventScopeTest, TheSaveBlockRoundTripsAndAnUnlistedWarReadsAsNone) {
    CCharacter* enemy = AddCharacter(9, "Enemy");
    AddWar("first", {m_clan}, {AddClan("k_enemy", enemy)});
    // The second war has index 1, so a reader that fell back to index 0 would find the wrong war.
    CWar* second = AddWar("second", {m_clan}, {m_countyTwo});

    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CEventScope written(77);
        written.SetCharacter(m_vassal);
        written.SetWar(second);
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) { writer.WriteRoot(written); });

        CEventScope read(5);
        ParserOver(bytes, binary)->ReadObject(read);
        // Reading keeps just the id, which lets a scope be read before its character is;
        // ResolveCharacterId turns the id into the character and clears it.
        EXPECT_EQ(read.GetPendingCharacterId(), CId(ID_TYPE_CHARACTER, 2));
        EXPECT_FALSE(read.GetCharacterField()->IsValid());
        read.ResolveCharacterId();
        EXPECT_EQ(read.GetCharacterField(), m_vassal);
        EXPECT_TRUE(read.GetPendingCharacterId().IsNull());
        EXPECT_EQ(read.GetWar(), second);
        EXPECT_EQ(read.GetSeed(), 77u);
    }

    CEventScope titled(3);
    titled.SetTitle(m_countyOne);
    CEventScope province;
    province.SetProvince(4);
    CWar unlisted;
    province.SetWar(&unlisted);
    // A subject or war is written when it is set: no province or war line for the titled scope.
    // The seed is written even when it is 0.
    EXPECT_EQ(WriteText([&](CWriter& writer) { titled.WriteFields(writer); }), "title=\"c_one\"\nseed=3\n");
    EXPECT_EQ(WriteText([&](CWriter& writer) { province.WriteFields(writer); }),
              "province=4\nwar=-1\nseed=0\n");

    // Two wars are listed, with indices 0 and 1, so 2 is the first index past the end; -1 is what
    // the writer gives for a war that is not listed.
    for (const char* text : {"war=-1", "war=2", "war=99"}) {
        CEventScope read;
        TextParser(text)->ReadObject(read);
        EXPECT_EQ(read.GetWar(), nullptr) << text;
    }
    CEventScope read;
    // An unknown title, an unknown id and an unknown block are passed over one after the other,
    // and the province behind them must still be read.
    TextParser("title=\"c_gone\" character=404 unknown={ a=1 } province=3")->ReadObject(read);
    EXPECT_FALSE(read.GetTitle()->IsValid());
    EXPECT_EQ(read.GetProvinceId(), 3);
    read.ResolveCharacterId();
    EXPECT_FALSE(read.GetCharacterField()->IsValid());
}

TEST_F(EventScopeTest, TheOlderCharacterBlockIsLoggedOnceAndResolvedAtOnce) {
    CEventScope read;
    TextParser("char={ id=3 type=45 } seed=4")->ReadObject(read);
    // No call of ResolveCharacterId comes before this: the older block gives the character
    // straight away and leaves no pending id.
    EXPECT_EQ(read.GetCharacterField(), m_son);
    EXPECT_TRUE(read.GetPendingCharacterId().IsNull());
    EXPECT_EQ(read.GetSeed(), 4u);
    int warnings = 0;
    for (const SLogLine& line : m_log) {
        if (line.m_text.find("old syntax") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(EventScopeTest, MakingCopyingAndResolvingAScopeAllocatesNothing) {
    // A plain if and not a preprocessor branch, so the rest of the test is compiled in both
    // builds.
    if (!EVENTSCOPE_COUNTING_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator cannot be counted";
    const CScopeKeyword liege = Key(TOKEN_LIEGE, "liege");
    const CScopeKeyword title(CToken("c_two"));
    const CScopeKeyword root = Key(TOKEN_ROOT, "root");
    // The shared null objects and the index of the scope keywords (built at the first look-up) exist
    // before counting.
    CEventScope warm(1);
    warm.ResolveScopeKeyword(liege);
    t_allocations = 0;
    // Nothing between here and t_counting = false may be a gtest check, since those may allocate;
    // the results are judged after counting has stopped.
    t_counting = true;
    CEventScope scope(42);
    scope.SetCharacter(m_vassal);
    CEventScope copy(scope);
    copy = scope;
    // up, held and back link to one another by address, so they must be named locals that stay
    // alive. The path runs from the vassal to his liege, then by the key c_two to its holder, the
    // vassal again, and by root back to the first scope's subject.
    const CEventScope up = scope.EnterScopeKeyword(liege);
    const CEventScope held = up.EnterScopeKeyword(title);
    const CEventScope back = held.EnterScopeKeyword(root);
    copy.Random();
    t_counting = false;
    EXPECT_EQ(t_allocations, 0);
    EXPECT_EQ(up.GetCharacterField(), m_daimyo);
    EXPECT_EQ(held.GetCharacterField(), m_vassal);
    EXPECT_EQ(back.GetCharacterField(), m_vassal);
}

}  // namespace
