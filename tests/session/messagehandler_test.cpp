// The message handler: its types read from the message types files, the null type for unknown names,
// and the road of a posted message (released without a receiver, logged and delivered with one).
#include "brennagardlib/session/messagehandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagevalue.h"
#include "tests/support/parallelpasswrite.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class CCollectingReceiver : public CMessageReceiver {
public:
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        m_messages.push_back(std::move(message));
    }
    std::vector<std::unique_ptr<CMessageValue>> m_messages;
};

class MessageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
        CMessageHandler::DestroyInstance();
    }
    void TearDown() override {
        CMessageHandler::DestroyInstance();
        SetLogSink(nullptr);
    }
    std::vector<SLogLine> m_lines;
};

TEST_F(MessageHandlerTest, TypesOfBothFilesMergeAndABadStatementIsLoggedAndSkipped) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    // The player's own file first: its priority wins; the game's file gives the category.
    handler->ReadMessageTypes(
        *TextParser("UNITARRIVED = { priority = 1 category = \"cat_event\" }\n"
                    "MINE = { priority = 4 }\n"));
    handler->ReadMessageTypes(
        *TextParser("MESSAGE_INTEREST = { vassals = 1 }\n"
                    "UNITARRIVED = { priority = 3 category = \"cat_military\" }\n"
                    "BROKEN = 5\n"
                    "ODD = { category = \"cat_nothing\" colour = red }\n"));
    const CMessageType* arrived = handler->FindMessageTypeNoLog("UNITARRIVED");
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->GetPriority(), 1);
    EXPECT_EQ(arrived->GetCategory(), 4);
    ASSERT_NE(handler->FindMessageTypeNoLog("MINE"), nullptr);
    EXPECT_EQ(handler->FindMessageTypeNoLog("BROKEN"), nullptr);
    const CMessageType* odd = handler->FindMessageTypeNoLog("ODD");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetCategory(), 7);
    // The statement without block and the unknown key, each logged once.
    EXPECT_EQ(m_lines.size(), 2u);

    m_lines.clear();
    EXPECT_EQ(handler->FindMessageType("NOWHERE"), handler->GetNullType());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].m_text.find("Failed to find message type: NOWHERE"), std::string::npos);
}

TEST_F(MessageHandlerTest, APostedMessageReachesOnlyAnInstalledReceiverWhilePostingIsOn) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    const CMessageType* type = handler->AddMessageType("UNITARRIVED");
    CTextParameterList parameters;
    parameters.Append("NAME", "First Army");
    auto make = [&] {
        return std::make_unique<CMessageValue>(type, parameters, CId(), 3, CId(), CId(41, 7));
    };

    handler->PostMessage(make());
    EXPECT_TRUE(m_lines.empty());

    CCollectingReceiver receiver;
    handler->SetReceiver(&receiver);
    handler->DisablePosting();
    handler->PostMessage(make());
    EXPECT_TRUE(receiver.m_messages.empty());

    handler->EnablePosting();
    handler->PostMessage(make());
    ASSERT_EQ(receiver.m_messages.size(), 1u);
    EXPECT_EQ(receiver.m_messages[0]->GetObjectId(), CId(41, 7));
    EXPECT_EQ(receiver.m_messages[0]->GetProvinceId(), 3);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].m_category, static_cast<uint32_t>(LOGCAT_GAME));
    handler->SetReceiver(nullptr);
}

// A message's own keys come after the character's message keys: a key given again takes the later value.
TEST_F(MessageHandlerTest, AKeyGivenAgainTakesTheLaterValue) {
    CTextParameterList parameters;
    parameters.Append("NAME", "Taro");
    parameters.Append("COUNTRY", "Owari");
    parameters.Append("NAME", "Kaga");
    EXPECT_EQ(parameters.Find("NAME"), "Kaga");
    EXPECT_EQ(parameters.Find("COUNTRY"), "Owari");
    EXPECT_EQ(parameters.Find("HOLDING"), "");
}

// Only the character with the number 7 concerns the player here.
bool OnlySevenConcerns(const CId& subject) { return subject == CId(1, 7); }

TEST_F(MessageHandlerTest, AMessageGoesOnOnlyWhenASubjectConcernsThePlayerOrItIsForced) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    const CMessageType* type = handler->AddMessageType("UNITARRIVED");
    CCollectingReceiver receiver;
    handler->SetReceiver(&receiver);
    handler->SetSubjectTest(&OnlySevenConcerns);
    struct SCase {
        CId first;
        CId second;
        bool force;
        bool delivered;
    };
    const SCase CASES[] = {
        {CId(1, 7), CId(), false, true},      {CId(), CId(1, 7), false, true},
        {CId(1, 8), CId(1, 9), false, false}, {CId(), CId(), false, false},
        {CId(1, 8), CId(1, 9), true, true},
    };
    for (const SCase& c : CASES) {
        receiver.m_messages.clear();
        m_lines.clear();
        handler->PostMessage(
            std::make_unique<CMessageValue>(type, CTextParameterList(), c.first, 0, c.second, CId()),
            c.force);
        EXPECT_EQ(receiver.m_messages.size(), c.delivered ? 1u : 0u)
            << c.first.GetId() << " " << c.second.GetId() << " " << c.force;
        // A filtered message leaves no log line either.
        EXPECT_EQ(m_lines.size(), c.delivered ? 1u : 0u);
    }
    handler->SetReceiver(nullptr);
}

// A message posted by a task of a parallel pass would reach the receiver in the order of the threads.
TEST_F(MessageHandlerTest, AMessagePostedFromAParallelPassIsReported) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    const CMessageType* type = handler->AddMessageType("UNITARRIVED");
    CCollectingReceiver receiver;
    handler->SetReceiver(&receiver);
    handler->EnablePosting();
    ExpectParallelPassWriteReported(
        [&] {
            const CParallelPassMark mark;
            handler->PostMessage(
                std::make_unique<CMessageValue>(type, CTextParameterList(), CId(), 3, CId(), CId()));
        },
        "posted message", "a posted message");
    handler->SetReceiver(nullptr);
}

}  // namespace
