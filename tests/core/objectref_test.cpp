// Tests of object references: building, resolving against the registry, reading and writing id blocks.
#include "brennagardlib/core/objectref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Checks references that hold an id, a cached pointer and, in CNamedObjectRef, a name. A
// CRefTarget can be found by its id while it lives, and a reference reaches it by looking that id
// up. Reading a reference stores only id and name, so Resolve has to follow before GetObject gives
// the target. The fixture sets up the id registry again for each test, which lets several tests
// use the same ids.
class CRefTarget : public CIdHolder {
public:
    explicit CRefTarget(const CId& id, const std::string& refName = std::string()) : CIdHolder(id) {
        SetRefName(refName);
    }
};

class ObjectRefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parser and the writer work with these tokens, so they are built before a test reads
        // or writes anything.
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 1);
    }
};

TEST_F(ObjectRefTest, BuiltFromAHolder) {
    CRefTarget target(CId(45, 17), "Ulf");
    const CNamedObjectRef reference(&target);
    EXPECT_EQ(&target, reference.GetObject());
    EXPECT_EQ(CId(45, 17), reference.GetId());
    EXPECT_EQ("Ulf", reference.GetName());
    // Copies carry all three.
    CNamedObjectRef copy(reference);
    EXPECT_EQ(&target, copy.GetObject());
    EXPECT_EQ(CId(45, 17), copy.GetId());
    EXPECT_EQ("Ulf", copy.GetName());
    CNamedObjectRef assigned("x");
    // Assignment replaces the old name "x" along with the id and the pointer.
    assigned = reference;
    EXPECT_EQ(&target, assigned.GetObject());
    EXPECT_EQ("Ulf", assigned.GetName());
    // A null holder makes the null reference.
    const CNamedObjectRef none(static_cast<CIdHolder*>(nullptr));
    EXPECT_EQ(nullptr, none.GetObject());
    EXPECT_TRUE(none.GetId().IsNull());
    EXPECT_TRUE(none.GetName().empty());
}

TEST_F(ObjectRefTest, ResolvingAfterTheTargetIsGone) {
    auto target = std::make_unique<CRefTarget>(CId(45, 18));
    CNamedObjectRef reference(target.get());
    EXPECT_EQ(target.get(), reference.Resolve());
    // Destroying the target also takes it out of the id lookup, while the reference still holds
    // the pointer from its construction.
    target.reset();
    EXPECT_EQ(nullptr, reference.Get());
    EXPECT_EQ(nullptr, reference.Resolve());
    // Resolve has replaced the cached pointer with null. The id is kept, so the reference still
    // tells what it pointed to.
    EXPECT_EQ(nullptr, reference.GetObject());
    EXPECT_EQ(CId(45, 18), reference.GetId());
}

TEST_F(ObjectRefTest, ReferenceFromANameResolvesToNothing) {
    // A live holder with type 0 makes sure that a reference with a null id does not match it by
    // accident.
    CRefTarget nullTyped(CId(0, 1));
    CNamedObjectRef reference("somebody");
    EXPECT_EQ("somebody", reference.GetName());
    EXPECT_TRUE(reference.GetId().IsNull());
    EXPECT_EQ(nullptr, reference.Resolve());
    EXPECT_EQ(nullptr, CObjectRef().Resolve());
}

TEST_F(ObjectRefTest, GetDoesNotCacheResolveDoes) {
    CNamedObjectRef reference("");
    // The id is set before a holder with it exists, which is allowed because the lookup happens
    // only on Get or Resolve.
    reference.SetId(CId(45, 19));
    CRefTarget target(CId(45, 19));
    EXPECT_EQ(&target, reference.Get());
    // Get looked the target up without storing it; only Resolve fills the cached pointer.
    EXPECT_EQ(nullptr, reference.GetObject());
    EXPECT_EQ(&target, reference.Resolve());
    EXPECT_EQ(&target, reference.GetObject());
}

TEST_F(ObjectRefTest, EqualityComparesIdsOnly) {
    CRefTarget target(CId(45, 20));
    CObjectRef resolved(&target);
    CObjectRef unresolved;
    // Same id but no cached pointer: the two still compare equal. Below, 46 against 45 differs in
    // the type alone, and that is enough to make them unequal.
    unresolved.SetId(CId(45, 20));
    EXPECT_TRUE(resolved == unresolved);
    EXPECT_FALSE(resolved != unresolved);
    unresolved.SetId(CId(46, 20));
    EXPECT_TRUE(resolved != unresolved);
}

TEST_F(ObjectRefTest, ReadCarriesTheSessionName) {
    CRefTarget target(CId(45, 17));
    auto parser = TextParser("owner = { id = 17 type = 45 } next = 1", "UNNAMED_SESSION");
    ASSERT_TRUE(parser->Next());
    CNamedObjectRef reference("");
    EXPECT_TRUE(parser->ReadId(reference));
    EXPECT_EQ(nullptr, reference.GetObject());
    EXPECT_EQ(CId(45, 17), reference.GetId());
    // The target has no name of its own; the reference takes the session name given to the parser.
    EXPECT_EQ("UNNAMED_SESSION", reference.GetName());
    EXPECT_EQ(&target, reference.Resolve());
    ASSERT_TRUE(parser->Next());
    // ReadId has consumed the block up to its closing brace, so the parser goes straight on to the
    // following key.
    EXPECT_STREQ("next", parser->GetKeyToken().GetText());
}

TEST_F(ObjectRefTest, ReadingAReferenceToAMissingIdGivesNull) {
    auto parser = TextParser("owner = { id = 999 type = 45 }");
    ASSERT_TRUE(parser->Next());
    CNamedObjectRef reference("");
    // Reading succeeds although no holder has this id; the missing target shows only when the
    // reference is resolved.
    EXPECT_TRUE(parser->ReadId(reference));
    EXPECT_EQ(nullptr, FindById(reference.GetId()));
    EXPECT_EQ(nullptr, reference.Resolve());
}

TEST_F(ObjectRefTest, WrittenAsIdBlockFollowedByAnEmptyLine) {
    CRefTarget target(CId(45, 17), "Ulf");
    const CNamedObjectRef reference(&target);
    const std::string text = WriteText([&](CWriter& writer) {
        writer.WriteId(TOKEN_ID, reference);
        writer.WriteInt(TOKEN_SIZE, 1);
    });
    // Only the id and the type are written. The name is left out, so it does not survive saving
    // and loading.
    EXPECT_EQ("id=\n{\nid=17\ntype=45\n}\n\nsize=1\n", text);
    EXPECT_EQ(std::string::npos, text.find("Ulf"));
}

TEST_F(ObjectRefTest, RoundTripResolvesInTextAndBinary) {
    CRefTarget first(CId(45, 21));
    CRefTarget second(CId(4713, 22));
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) {
            // Both kinds of reference are written in the same form: the plain one is read back
            // into a named one and the other way round.
            writer.WriteId(TOKEN_ID, CObjectRef(&first));
            writer.WriteId(TOKEN_TYPE, CNamedObjectRef(&second));
        });
        auto parser = ParserOver(bytes, binary, "SESSION");
        CNamedObjectRef a("");
        CObjectRef b;
        ASSERT_TRUE(parser->Next());
        EXPECT_TRUE(parser->ReadId(a));
        ASSERT_TRUE(parser->Next());
        EXPECT_TRUE(parser->ReadId(b));
        // Two reads have used up all the bytes, in the binary form as well as in the text form.
        EXPECT_FALSE(parser->Next());
        EXPECT_EQ("SESSION", a.GetName());
        EXPECT_EQ(&first, a.Resolve());
        EXPECT_EQ(&second, b.Resolve());
    }
}

}  // namespace
