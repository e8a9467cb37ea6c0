// The event scope's row of the text substitution: its name tables and the subject of each sub-scope.
#include <gtest/gtest.h>

#include <string>

#include "source/characters/eventscope.h"
#include "source/effects/eventscopetext.h"
#include "tests/characters/demesneworld.h"

namespace {

// Builds small event scopes and asks the substitution for its name tables and for the subject
// behind an index. The first test fixes the order of the tables and the second resolves the same
// indexes, so the table order and EventScopeResolveSubScope must change together. ROOT, FROM and
// PREV hold a title, another character and a province, so the kind or pointer that comes back
// tells which link was followed. The last test covers a scope with nothing set.
class EventScopeTextTest : public demesnetest::DemesneTest {};

TEST_F(EventScopeTextTest, NameTablesListTheSubScopesAndFunctionsInIndexOrder) {
    int32_t count = 0;
    const SScopeTextName* names = EventScopeSubScopeNames(count);
    const char* const expected[] = {"This", "Root", "From", "Prev", "RootScope", "FromScope", "PrevScope"};
    // The test must stop here on a wrong count: with more than seven names the loop would read
    // past the end of expected.
    ASSERT_EQ(count, 7);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(std::string(names[i].name), expected[i]);
        EXPECT_EQ(names[i].index, i);
    }
    names = EventScopeFunctionNames(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(names[0].name), "GetFromRelation");
    EXPECT_EQ(std::string(names[1].name), "GetPrevRelation");
    EXPECT_EQ(names[1].index, 1);
}

TEST_F(EventScopeTextTest, SubScopesNameTheSubjectOfTheLinkedScope) {
    CCharacter* lord = Person(1, "1560.1.1", nullptr);
    CCharacter* guest = Person(2, "1570.1.1", nullptr);
    CLandedTitle* clan = AddClan("k_oda", lord);

    CEventScope root;
    root.SetTitle(clan);
    CEventScope from;
    from.SetCharacter(guest);
    CEventScope prev;
    prev.SetProvince(3);
    CEventScope scope;
    scope.SetCharacter(lord);
    scope.SetRoot(root);
    scope.SetFrom(from);
    scope.SetPrev(prev);

    struct SRow {
        int32_t index;
        SEventScopeTextSubject::EKind kind;
    };
    // Besides the table's 0 to 6, the rows try 7 and -1: an index outside the table gives kind
    // CHARACTER, as index 0 does for this scope.
    const SRow rows[] = {
        {0, SEventScopeTextSubject::CHARACTER},    {1, SEventScopeTextSubject::TITLE},
        {2, SEventScopeTextSubject::CHARACTER},    {3, SEventScopeTextSubject::PROVINCE},
        {4, SEventScopeTextSubject::SCOPE_OBJECT}, {5, SEventScopeTextSubject::SCOPE_OBJECT},
        {6, SEventScopeTextSubject::SCOPE_OBJECT}, {7, SEventScopeTextSubject::CHARACTER},
        {-1, SEventScopeTextSubject::CHARACTER},
    };
    for (const SRow& row : rows) {
        const SEventScopeTextSubject subject = EventScopeResolveSubScope(scope, row.index);
        EXPECT_EQ(subject.kind, row.kind) << row.index;
    }
    EXPECT_EQ(EventScopeResolveSubScope(scope, 0).character, lord);
    EXPECT_EQ(EventScopeResolveSubScope(scope, 2).character, guest);
    EXPECT_EQ(EventScopeResolveSubScope(scope, 1).title, clan);
    EXPECT_EQ(EventScopeResolveSubScope(scope, 3).province, 3);
    // The scope-object entries all give the scope itself, not its ROOT, FROM or PREV.
    EXPECT_EQ(EventScopeResolveSubScope(scope, 4).scope, &scope);
    EXPECT_EQ(EventScopeResolveSubScope(scope, 6).scope, &scope);
}

TEST_F(EventScopeTextTest, AScopeWithoutSubjectNamesNothing) {
    const CEventScope empty;
    EXPECT_EQ(EventScopeResolveSubScope(empty, 0).kind, SEventScopeTextSubject::NONE);
    // No PREV was ever linked; asking for it gives NONE.
    EXPECT_EQ(EventScopeResolveSubScope(empty, 3).kind, SEventScopeTextSubject::NONE);
}

}  // namespace
