// Chat buffers and chat messages: lines, listeners, the output element, and a chat line through the
// local endpoint to the buffer it names (or to none, when the buffer is gone).
#include "brennagardlib/network/chatbuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "tests/support/scriptmemoryio.h"

namespace {

constexpr CId CHAT_ID(4702, 3);

class CRecordingOutput : public CChatOutput {
public:
    void SetLineLimit(int32_t lines) override { m_calls.push_back("limit " + std::to_string(lines)); }
    void AddText(const std::string& text) override { m_calls.push_back("text " + text); }
    void SetDisplayValue(int32_t value) override { m_calls.push_back("value " + std::to_string(value)); }
    std::vector<std::string> m_calls;
};

class CRecordingListener : public CChatListener {
public:
    CRecordingListener(std::vector<std::string>* heard, std::string name)
        : m_heard(heard), m_name(std::move(name)) {}
    void OnChatLine(const CChatRecord& line) override { m_heard->push_back(m_name + ": " + line.GetText()); }

private:
    std::vector<std::string>* m_heard;
    std::string m_name;
};

// Registers the chat message prototype once for the process.
void RegisterTestPrototypes() {
    static const bool registered = [] {
        RegisterPrototype(new CChatMessage());
        return true;
    }();
    (void)registered;
}

}  // namespace

TEST(ChatBufferTest, TextsGoToTheOutputOnLinesOfTheirOwn) {
    CRecordingOutput output;
    {
        CChatBuffer buffer(&output, CHAT_ID);
        EXPECT_EQ(buffer.GetDisplayValue(), 5);
        buffer.AppendText("Hiro> hello");
        buffer.AppendText("Aki> hi");
        buffer.PassDisplayValue(3);
    }
    EXPECT_EQ(output.m_calls, (std::vector<std::string>{"limit 250", "text Hiro> hello", "text \n",
                                                        "text Aki> hi", "value 3"}));
    // Without an output element the texts go nowhere, and nothing breaks.
    CChatBuffer quiet(nullptr, CHAT_ID);
    quiet.AppendText("lost");
    quiet.PassDisplayValue(1);
}

TEST(ChatBufferTest, LinesAreCopiedAndEveryListenerIsToldInOrder) {
    std::vector<std::string> heard;
    CRecordingListener first(&heard, "first");
    CRecordingListener second(&heard, "second");
    CChatBuffer buffer(nullptr, CHAT_ID);
    buffer.AddListener(&first);
    buffer.AddListener(&second);
    {
        CSystemMessage line("Aki joined");
        buffer.AddLine(line);
    }  // the buffer keeps its own copy
    buffer.RemoveListener(&first);
    buffer.AddLine(CStandardChatMessage("hello", "Aki"));
    ASSERT_EQ(buffer.GetLines().size(), 2u);
    EXPECT_EQ(buffer.GetLines()[0]->GetText(), "Aki joined");
    EXPECT_EQ(heard, (std::vector<std::string>{"first: Aki joined", "second: Aki joined",
                                               "second: \xA7YAki\xA7!: hello"}));
}

TEST(ChatBufferTest, ItKeepsTheNewestFiveHundredLines) {
    CChatBuffer buffer(nullptr, CHAT_ID);
    for (int line = 0; line < 520; ++line) buffer.AddLine(CSystemMessage("line " + std::to_string(line)));
    ASSERT_EQ(buffer.GetLines().size(), CChatBuffer::KEPT_LINES);
    EXPECT_EQ(buffer.GetLines().front()->GetText(), "line 20");
    EXPECT_EQ(buffer.GetLines().back()->GetText(), "line 519");
}

TEST(ChatMessageTest, ALineReachesTheNamedBufferThroughTheLocalEndpointOrIsSkipped) {
    RegisterTestPrototypes();
    SSessionParameters parameters;
    parameters.name = "ChatTest";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    CSession session(parameters);
    ASSERT_NE(session.GetEndpoint(), nullptr);

    CChatBuffer buffer(nullptr, CHAT_ID);
    CStringList recipients;
    recipients.PushBack("Aki");
    session.PostCommand(
        new CChatMessage(CCountryChat(7, "Akitsu", "to arms", "Hiro", recipients, false), &buffer));
    session.ExecuteCommands();
    ASSERT_EQ(buffer.GetLines().size(), 1u);
    // What arrived was written and read again: kind and fields survive.
    const auto* line = dynamic_cast<const CCountryChat*>(buffer.GetLines()[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetIdentity(), 7);
    EXPECT_EQ(line->GetText(), "Hiro(Akitsu)*: to arms");

    // A message whose buffer this machine does not have is invalid and runs nowhere; one without a
    // line changes nothing.
    CChatMessage message(CSystemMessage("gone"), &buffer);
    const CByteBuffer bytes =
        WriteToMemory(true, [&](CWriter& writer) { writer.WriteObject(TOKEN_CHATMESSAGE, message); });
    CChatMessage empty;
    EXPECT_FALSE(empty.IsValid());
    empty.Execute();
    EXPECT_FALSE(message.IsRecorded());
    EXPECT_EQ(message.GetType(), 331);
    std::unique_ptr<CCommand> copy(message.Clone(""));
    EXPECT_EQ(static_cast<CChatMessage&>(*copy).GetLine()->GetText(), "gone");
    {
        std::unique_ptr<CParser> parser = ParserOver(bytes, true);
        ASSERT_TRUE(parser->Next());
        CChatMessage received;
        parser->ReadObject(received);
        EXPECT_TRUE(received.IsValid());
        received.Execute();
        EXPECT_EQ(buffer.GetLines().size(), 2u);
    }
    // The same message on a machine without the buffer (its screen is closed) is skipped.
    CChatMessage* orphan = new CChatMessage(CSystemMessage("nobody"), nullptr);
    session.PostCommand(orphan);
    session.ExecuteCommands();
    EXPECT_EQ(buffer.GetLines().size(), 2u);
}

TEST(ChatMessageTest, EachPostedLineArrivesWholeAfterLongerOnesAndIsHandedOverOnce) {
    RegisterTestPrototypes();
    SSessionParameters parameters;
    parameters.name = "ChatTest";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    CSession session(parameters);
    CChatBuffer buffer(nullptr, CHAT_ID);
    // The endpoint writes every command through the same room: a short line after a long one must
    // not read back any of the long one's bytes.
    const std::vector<std::string> texts = {std::string(200, 'x'), "ok", "", std::string(40, 'y'), "z"};
    for (const std::string& text : texts)
        session.PostCommand(new CChatMessage(CSystemMessage(text), &buffer));
    session.ExecuteCommands();
    ASSERT_EQ(buffer.GetLines().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(buffer.GetLines()[i]->GetText(), texts[i]) << i;

    // A message runs once: the buffer keeps its line, and running it again adds nothing.
    CChatMessage message(CSystemMessage("once"), &buffer);
    message.Execute();
    message.Execute();
    ASSERT_EQ(buffer.GetLines().size(), texts.size() + 1);
    EXPECT_EQ(buffer.GetLines().back()->GetText(), "once");
}
