// Chat records: display lines by kind, their keys, and reading them back from their type keyword.
#include "brennagardlib/script/chatrecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

CStringList Names(const std::vector<std::string>& names) {
    CStringList list;
    for (const std::string& name : names) list.PushBack(name);
    return list;
}

// Copies the list in node order, so a comparison with a vector checks the order and the number of
// names as well as their text.
std::vector<std::string> NamesOf(const CStringList& list) {
    std::vector<std::string> names;
    for (const CStringList::Node* node = list.GetHead(); node; node = node->GetNext())
        names.push_back(node->GetValue());
    return names;
}

// The record written under its type keyword and read back through CreateChatRecord.
std::unique_ptr<CChatRecord> RoundTrip(const CChatRecord& record, bool binary) {
    // The record's own GetType() becomes the key of the written block, and that key alone decides
    // which class is created on reading.
    const CByteBuffer bytes =
        WriteToMemory(binary, [&](CWriter& writer) { writer.WriteObject(record.GetType(), record); });
    std::unique_ptr<CParser> parser = ParserOver(bytes, binary);
    if (!parser->Next()) return nullptr;
    std::unique_ptr<CChatRecord> read = CreateChatRecord(parser->GetKeyId());
    // CreateChatRecord gives null for a keyword it has no record for, so the pointer is tested
    // before it is filled. A value that is no block leaves the record as it was created.
    if (read && parser->IsValueBlock()) parser->ReadObject(*read);
    return read;
}

}  // namespace

// The recipients never show up in a line; only the to-all flag changes it. Without a user the name
// and its mark are both dropped: the personal message "psst" to all gives just "psst", with no
// asterisk.
TEST(ChatRecordTest, DisplayLinesByKind) {
    const CStringList two = Names({"Aki", "Jun"});
    // A plain array rather than a std::vector, whose initializer list would have to copy the
    // elements, and a unique_ptr cannot be copied.
    const struct {
        const char* what;
        std::unique_ptr<CChatRecord> record;
        std::string line;
    } cases[] = {
        {"system", std::make_unique<CSystemMessage>("Hiro joined"), "Hiro joined"},
        {"standard", std::make_unique<CStandardChatMessage>("hello", "Hiro"), "\xA7YHiro\xA7!: hello"},
        {"standard, no user", std::make_unique<CStandardChatMessage>("hello", ""), "hello"},
        {"personal", std::make_unique<CPersonalMessage>("psst", "Hiro", two, false), "Hiro> psst"},
        {"personal to all", std::make_unique<CPersonalMessage>("hear", "Hiro", two, true), "Hiro*> hear"},
        {"personal, no user", std::make_unique<CPersonalMessage>("psst", "", two, true), "psst"},
        // The asterisk marks the opposite case in a country line.
        {"country", std::make_unique<CCountryChat>(4, "Akitsu", "to arms", "Hiro", two, false),
         "Hiro(Akitsu)*: to arms"},
        {"country to all", std::make_unique<CCountryChat>(4, "Akitsu", "peace", "Hiro", two, true),
         "Hiro(Akitsu): peace"},
        {"country, no name", std::make_unique<CCountryChat>(-1, "", "quiet", "Hiro", two, false),
         "Hiro> quiet"},
        {"country, no name to all", std::make_unique<CCountryChat>(-1, "", "loud", "Hiro", two, true),
         "Hiro*> loud"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.record->GetText(), c.line) << c.what;
}

TEST(ChatRecordTest, RecordsReadBackFromTheirKeywordInBothForms) {
    const CCountryChat country(12, "Akitsu", "to arms", "Hiro", Names({"Aki", "Jun", "Mei"}), true);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        std::unique_ptr<CChatRecord> read = RoundTrip(country, binary);
        // The cast proves that the keyword led back to the country class and not merely to some
        // chat record; it gives null for a null pointer too, so the one ASSERT below covers both
        // failures.
        auto* copy = dynamic_cast<CCountryChat*>(read.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetIdentity(), 12);
        EXPECT_EQ(copy->GetName(), "Akitsu");
        EXPECT_TRUE(copy->IsToAll());
        EXPECT_EQ(NamesOf(copy->GetRecipients()), (std::vector<std::string>{"Aki", "Jun", "Mei"}));
        // The message and the user are checked through the display line, here "Hiro(Akitsu): to
        // arms", which holds both.
        EXPECT_EQ(copy->GetText(), country.GetText());

        // A system message comes back as a standard message without a user: the same line.
        read = RoundTrip(CSystemMessage("Hiro left"), binary);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetType(), TOKEN_STANDARDCHATMESSAGE);
        EXPECT_EQ(read->GetText(), "Hiro left");
    }
    EXPECT_EQ(CreateChatRecord(TOKEN_CHATMESSAGE), nullptr);
    // A standard line without a user writes no user key; a personal line always writes its flag.
    const std::string standard = WriteText([](CWriter& w) { CStandardChatMessage("hi", "").WriteFields(w); });
    // This search also rules out "userslist" and "alluserlist", since both contain "user".
    EXPECT_EQ(standard.find("user"), std::string::npos);
    const std::string personal = WriteText([](CWriter& w) {
        CPersonalMessage("hi", "", Names({"A", "B", "C"}), false).WriteFields(w);
    });
    // The flag is false here, so its key is shown to be written for that value as well.
    EXPECT_NE(personal.find("alluserlist"), std::string::npos);
    // Each recipient gets a userslist key of its own, so A, B and C give three. The flag's key is
    // not counted, as "alluserlist" has no "s" before "list". Searching on from at + 1 keeps a
    // match from being found twice.
    size_t lines = 0;
    for (size_t at = personal.find("userslist"); at != std::string::npos;
         at = personal.find("userslist", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
}

TEST(ChatRecordTest, AnUnknownKeyIsReportedAndTheOtherKeysStillLoad) {
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    // The unknown key stands between known ones, so user and alluserlist load only if the reader
    // gets past colour and its value 3.
    std::unique_ptr<CParser> parser =
        TextParser("personalmessage = { message = \"psst\" colour = 3 user = \"Hiro\" alluserlist = yes }");
    ASSERT_TRUE(parser->Next());
    std::unique_ptr<CChatRecord> read = CreateChatRecord(parser->GetKeyId());
    ASSERT_NE(read, nullptr);
    parser->ReadObject(*read);
    // The sink writes into the local vector, so it is taken out before lines goes out of scope.
    SetLogSink(nullptr);
    // Each part of this line comes from one key: "psst" from before the unknown key, "Hiro" and
    // the asterisk of alluserlist = yes from after it.
    EXPECT_EQ(read->GetText(), "Hiro*> psst");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().m_text.find("colour"), std::string::npos) << lines.back().m_text;
}
