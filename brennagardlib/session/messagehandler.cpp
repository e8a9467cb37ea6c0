// CMessageHandler: the message types and the posting of messages to the player's screen.
#include "brennagardlib/session/messagehandler.h"

#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/session/messagevalue.h"

namespace {

const char* const SOURCE = "messagehandler";

CMessageHandler* g_instance = nullptr;

const char* const CATEGORY_NAMES[] = {"cat_diplomacy", "cat_dynasty",    "cat_intrigue", "cat_event",
                                      "cat_military",  "cat_government", "cat_religion", "cat_other"};

// One type block of a message types file, read into a fresh type before it joins the table.
void ReadTypeBlock(CMessageType& type, CParser& parser) {
    static const CKeyTable<CMessageType> KEYS({
        {"category", KEY_VALUE,
         [](CMessageType& t, CParser& p) {
             std::string name;
             if (p.ReadString(name)) t.SetCategory(MessageCategoryFromName(name));
         }},
        {"priority", KEY_VALUE,
         [](CMessageType& t, CParser& p) {
             int32_t priority = 0;
             if (p.ReadInt(priority)) t.SetPriority(priority);
         }},
        // The pop-up option is kept by the settings window, which comes with the interface.
        {"option", KEY_IGNORED},
    });
    KEYS.ReadBlock(type, parser);
}

// The MESSAGE_INTEREST block: the levels by which a character concerns the player.
void ReadInterestBlock(int32_t (&levels)[CMessageHandler::INTEREST_COUNT], CParser& parser) {
    struct SLevels {
        int32_t* levels;
    } target{levels};
    static const CKeyTable<SLevels> KEYS({
        {"dynasty", KEY_VALUE,
         [](SLevels& t, CParser& p) { p.ReadInt(t.levels[CMessageHandler::INTEREST_DYNASTY]); }},
        {"vassals", KEY_VALUE,
         [](SLevels& t, CParser& p) { p.ReadInt(t.levels[CMessageHandler::INTEREST_VASSALS]); }},
        {"independent_rulers", KEY_VALUE,
         [](SLevels& t, CParser& p) { p.ReadInt(t.levels[CMessageHandler::INTEREST_INDEPENDENT_RULERS]); }},
    });
    KEYS.ReadBlock(target, parser);
}

}  // namespace

int32_t MessageCategoryFromName(const std::string& name) {
    for (int32_t i = 0; i < 8; ++i) {
        if (name == CATEGORY_NAMES[i]) return i;
    }
    return 7;
}

CMessageHandler::CMessageHandler() : m_nullType("NULL_MESSAGE") {}

CMessageHandler* CMessageHandler::GetInstance() {
    if (!g_instance) g_instance = new CMessageHandler();
    return g_instance;
}

void CMessageHandler::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void CMessageHandler::ReadMessageTypes(CParser& parser) {
    static const CKeyTable<CMessageHandler> KEYS(
        {{"MESSAGE_INTEREST", KEY_BLOCK,
          [](CMessageHandler& handler, CParser& p) { ReadInterestBlock(handler.m_interest, p); }}},
        {KEY_BLOCK,
         [](CMessageHandler& handler, CParser& p) {
             CMessageType read(p.GetKeyText());
             ReadTypeBlock(read, p);
             const bool known = handler.FindMessageTypeNoLog(read.GetName());
             CMessageType* type = handler.AddMessageType(read.GetName());
             type->SetCategory(read.GetCategory());
             if (!known) type->SetPriority(read.GetPriority());
         }},
        KeyWording());
    KEYS.ReadFile(*this, parser, SOURCE);
}

CMessageType* CMessageHandler::AddMessageType(const std::string& name) {
    std::unique_ptr<CMessageType>& slot = m_types[name];
    if (!slot) {
        slot = std::make_unique<CMessageType>(name);
        m_typeList.push_back(slot.get());
    }
    return slot.get();
}

const CMessageType* CMessageHandler::FindMessageTypeNoLog(const std::string& name) const {
    const auto found = m_types.find(name);
    return found == m_types.end() ? nullptr : found->second.get();
}

const CMessageType* CMessageHandler::FindMessageType(const std::string& name) const {
    if (const CMessageType* type = FindMessageTypeNoLog(name)) return type;
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to find message type: " << name << std::endl;
    return &m_nullType;
}

std::string CMessageHandler::LocalizeKey(const std::string& key) { return ::LocalizeKey(key); }

bool CMessageHandler::ConcernsPlayer(const CMessageValue& message) const {
    return !m_subjectTest || m_subjectTest(message.GetFirstSubject()) ||
           m_subjectTest(message.GetSecondSubject());
}

void CMessageHandler::PostMessage(std::unique_ptr<CMessageValue> message, bool force) {
    CheckNotInParallelPass("a posted message");
    if (!message || !m_postingEnabled || !m_receiver) return;
    if (!force && !ConcernsPlayer(*message)) return;
    Log(SOURCE, __LINE__, LOGCAT_GAME) << message->GetLogText() << std::endl;
    m_receiver->OnMessagePosted(std::move(message));
}
