// The message handler: its types read from the message types files, the null type for unknown names,
// and the road of a posted message (released without a receiver, logged and delivered with one).
#include "brennagardlib/session/messagehandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messageclick.h"
#include "brennagardlib/session/messagevalue.h"
#include "tests/support/parallelpasswrite.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class CCollectingReceiver : public CMessageReceiver {
public:
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        m_events.push_back("posted");
        m_messages.push_back(std::move(message));
    }
    void UpdateMessageLog(std::unique_ptr<CMessageValue> copy) override {
        m_events.push_back("log copy");
        m_copies.push_back(std::move(copy));
    }
    std::vector<std::unique_ptr<CMessageValue>> m_messages;
    std::vector<std::unique_ptr<CMessageValue>> m_copies;
    std::vector<std::string> m_events;
};

// Records what the click actions ask of the screen.
class CRecordingClickTarget : public CMessageClickTarget {
public:
    CRecordingClickTarget() { SetMessageClickTarget(this); }
    ~CRecordingClickTarget() override { SetMessageClickTarget(nullptr); }
    void ShowUnit(const CId& unit) override { m_calls.push_back("unit " + std::to_string(unit.GetId())); }
    void ShowCharacter(const CId& character) override {
        m_calls.push_back("character " + std::to_string(character.GetId()));
    }
    void ShowProvince(int32_t provinceId, bool select) override {
        m_calls.push_back((select ? "select " : "province ") + std::to_string(provinceId));
    }
    std::vector<std::string> m_calls;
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
    // The statement without block could not be read: the reader's line and the statement's error, with
    // file and line. The unknown key is the block's own error, logged once; the type is kept.
    ASSERT_EQ(m_lines.size(), 3u);
    // (A parser over memory reads a file without name.)
    EXPECT_EQ(m_lines[0].m_text, "Failed to read message types in file , line 3\n");
    EXPECT_NE(m_lines[1].m_text.find("BROKEN"), std::string::npos);
    EXPECT_NE(m_lines[2].m_text.find("colour"), std::string::npos);

    m_lines.clear();
    EXPECT_EQ(handler->FindMessageType("NOWHERE"), handler->GetNullType());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].m_text.find("Failed to find message type: NOWHERE"), std::string::npos);
}

// Mended: a file cut off inside a block was read without a word.
TEST_F(MessageHandlerTest, ATypeBlockCutOffByTheEndOfTheFileIsReportedAndDropped) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->ReadMessageTypes(*TextParser("WHOLE = { priority = 2 }\nHALF = { priority = 1\n"));
    EXPECT_NE(handler->FindMessageTypeNoLog("WHOLE"), nullptr);
    EXPECT_EQ(handler->FindMessageTypeNoLog("HALF"), nullptr);
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines[0].m_text.find("Failed to read message types in file "), 0u) << m_lines[0].m_text;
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

// The player's file is read first, the game's second: priorities and interest levels of the player's
// file win; option and category come from the game's file; the list keeps the player's order first.
TEST_F(MessageHandlerTest, ThePlayersFileWinsPrioritiesAndLevelsTheDefaultsGiveCategoryAndOption) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->ReadMessageTypes(
        *TextParser("MESSAGE_INTEREST = { dynasty = 1 vassals = many }\n"
                    "SIEGEUS = { option = no category = \"cat_other\" priority = 4 }\n"
                    "MINE = { priority = 2 }\n"));
    handler->ReadMessageTypes(
        *TextParser("REVOLT = { category = \"cat_military\" priority = 1 }\n"
                    "SIEGEUS = { option = yes category = \"cat_military\" priority = 1 }\n"
                    "MESSAGE_INTEREST = { dynasty = 2 vassals = 1 independent_rulers = 2 colour = red }\n"));
    const CMessageType* siege = handler->FindMessageTypeNoLog("SIEGEUS");
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(siege->GetPriority(), 4);
    EXPECT_EQ(siege->GetCategory(), 4);
    EXPECT_TRUE(siege->GetOption());
    std::vector<std::string> order;
    for (const CMessageType* type : handler->GetMessageTypes()) order.push_back(type->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"SIEGEUS", "MINE", "REVOLT"}));
    // The player's levels stand, a text that is no number reads 0; the level he never named comes
    // from the game's file.
    EXPECT_EQ(handler->GetInterestLevel(CMessageHandler::INTEREST_DYNASTY), 1);
    EXPECT_EQ(handler->GetInterestLevel(CMessageHandler::INTEREST_VASSALS), 0);
    EXPECT_EQ(handler->GetInterestLevel(CMessageHandler::INTEREST_INDEPENDENT_RULERS), 2);
    // An unknown key of the interest block is skipped without a line.
    EXPECT_TRUE(m_lines.empty());
}

// What is written reads back the same, an unknown category as "cat_other"; the file is replaced whole.
TEST_F(MessageHandlerTest, WrittenSettingsReadBackTheSame) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->ReadMessageTypes(
        *TextParser("MESSAGE_INTEREST = { dynasty = 2 vassals = 1 independent_rulers = 0 }\n"
                    "ODD = { option = yes category = \"cat_nothing\" priority = -3 }\n"
                    "CHAR_DEATH = { category = \"cat_dynasty\" priority = 1 }\n"));
    const std::string written = handler->WriteMessageTypesText();
    EXPECT_NE(written.find("ODD=\n{\n\toption=yes\n\tcategory=\"cat_other\"\n\tpriority=-3\n}"),
              std::string::npos)
        << written;
    const std::string path = "messagetypes_roundtrip.txt";
    std::ofstream(path) << "OLD = { priority = 1 }\n";
    ASSERT_TRUE(handler->WriteMessageTypes(path));
    EXPECT_FALSE(platform::PathExists(path + ".tmp"));
    std::stringstream file;
    file << std::ifstream(path).rdbuf();
    EXPECT_EQ(file.str(), written);
    std::remove(path.c_str());

    CMessageHandler::DestroyInstance();
    handler = CMessageHandler::GetInstance();
    handler->ReadMessageTypes(*TextParser(written));
    EXPECT_EQ(handler->WriteMessageTypesText(), written);
    EXPECT_EQ(handler->GetInterestLevel(CMessageHandler::INTEREST_DYNASTY), 2);
    const CMessageType* odd = handler->FindMessageTypeNoLog("ODD");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->GetOption());
    EXPECT_EQ(odd->GetPriority(), -3);
    // Sorting counts it as the most urgent.
    EXPECT_EQ(odd->GetShownPriority(), 1);
    EXPECT_EQ(handler->FindMessageTypeNoLog("CHAR_DEATH")->GetCategory(), 1);
    EXPECT_TRUE(m_lines.empty());
}

// A delivered message: one log copy, one game-log line, one hand-off, in that order; the copy runs the
// raiser's action, or the type's own when the raiser gives none.
TEST_F(MessageHandlerTest, ADeliveredMessageGivesACopyALineAndTheMessageAndTheCopyCarriesTheAction) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    CCollectingReceiver receiver;
    handler->SetReceiver(&receiver);
    CRecordingClickTarget target;
    const CMessageType* arrived = handler->AddMessageType("UNITARRIVED");
    handler->PostMessage(
        std::make_unique<CMessageValue>(arrived, CTextParameterList(), CId(), 12, CId(), CId(41, 7)));
    EXPECT_EQ(receiver.m_events, (std::vector<std::string>{"log copy", "posted"}));
    ASSERT_EQ(m_lines.size(), 1u);
    ASSERT_EQ(receiver.m_copies.size(), 1u);
    receiver.m_copies[0]->OnClick();
    // The copy is a copy: clicking it leaves the message itself alone.
    receiver.m_messages[0]->OnClick();
    EXPECT_EQ(target.m_calls, (std::vector<std::string>{"unit 7"}));

    int32_t clicked = 0;
    handler->PostMessage(
        std::make_unique<CMessageValue>(arrived, CTextParameterList(), CId(), 12, CId(), CId()),
        [&clicked](CMessageValue& message) { clicked = message.GetProvinceId(); });
    receiver.m_copies.back()->OnClick();
    EXPECT_EQ(clicked, 12);
    // A clone keeps the action.
    std::unique_ptr<CMessageValue>(receiver.m_copies.back()->Clone())->OnClick();
    EXPECT_EQ(handler->GetPostedCount(), 2);
    handler->SetReceiver(nullptr);
}

TEST_F(MessageHandlerTest, TheTypesClickActions) {
    CRecordingClickTarget target;
    const CMessageType type("ANY");
    struct SCase {
        const char* type;
        int32_t province;
        CId object;
        const char* call;  // null: nothing happens
    };
    const SCase CASES[] = {
        {"UNITARRIVED", 3, CId(41, 9), "unit 9"},
        {"UNITARRIVED", 3, CId(), nullptr},
        {"UNITARRIVED", 3, CId(41, 65534), nullptr},
        {"CHAR_DEATH", 3, CId(1, 5), "character 5"},
        {"SIEGEOVER", 3, CId(1, 5), "province 3"},
        {"SIEGEOVER", 0, CId(1, 5), nullptr},
        {"BUILDING_DONE", 8, CId(), "select 8"},
        {"SEND_GIFT_INTERACTION_DECLINE", 4, CId(), "province 4"},
        {"LANDBATTLEOVER", 4, CId(1, 5), nullptr},
        {"_ACCEPT", 4, CId(), nullptr},
    };
    for (const SCase& c : CASES) {
        target.m_calls.clear();
        CMessageValue message(&type, CTextParameterList(), CId(), c.province, CId(), c.object);
        if (const auto action = DefaultMessageAction(c.type)) action(message);
        if (c.call) {
            EXPECT_EQ(target.m_calls, std::vector<std::string>{c.call}) << c.type;
        } else {
            EXPECT_TRUE(target.m_calls.empty()) << c.type;
        }
    }
}

}  // namespace
