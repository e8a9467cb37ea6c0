// CMessageHandler: the message types and the posting of messages to the player's screen.
#include "brennagardlib/session/messagehandler.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <utility>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/replacefile.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/session/messageclick.h"
#include "brennagardlib/session/messagevalue.h"

namespace {

// Keeps the table of message types and the interest levels, fills them from parsed settings files,
// writes them back as text, and carries raised messages to the installed receiver. Reading merges
// files: the first one to name a type sets its priority and the first to name an interest level
// sets that level, so the order of reading matters. Posting passes a message through the switches
// and the subject test, then gives the receiver a log copy before the message itself. The state
// hangs on one instance made on demand, apart from the assert switch, which outlives it.
const char* const SOURCE = "messagehandler";

CMessageHandler* g_instance = nullptr;
// The console's assert switch.
bool g_assertsEnabled = true;

// The position is the category number, so reordering the names changes what stored numbers mean.
// The two lookup functions spell out the length 8 and the fallback 7 and must change with this
// array.
const char* const CATEGORY_NAMES[] = {"cat_diplomacy", "cat_dynasty",    "cat_intrigue", "cat_event",
                                      "cat_military",  "cat_government", "cat_religion", "cat_other"};

// One type block of a message types file, read into a fresh type before it joins the table. Its bad
// statements are logged with file and line (the type keeps what was read); false when the input ends
// inside the block.
bool ReadTypeBlock(CMessageType& type, CParser& parser) {
    // A value is stored only when its read succeeds; otherwise the type keeps what it had, at
    // first category 7, priority 3 and option off.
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
        {"option", KEY_VALUE,
         [](CMessageType& t, CParser& p) {
             bool option = false;
             if (p.ReadBool(option)) t.SetOption(option);
         }},
    });
    while (!parser.AtBlockEnd()) {
        parser.Next();
        KEYS.Dispatch(type, parser, parser.GetKeyId());
    }
    // The loop stops at the closing brace or at the end of the input. The peek must come before
    // ConsumeBlockEnd, since the brace is what tells the two apart.
    const bool closed = parser.PeekToken().Is(TOKEN_CLOSE_BRACE);
    parser.ConsumeBlockEnd();
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    return closed;
}

// A statement of the file could not be read: its errors and the reader's line, with file and line.
void ReportUnreadable(CParser& parser) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to read message types in file " << parser.GetFileName()
                                        << ", line " << parser.GetLineNumber() << std::endl;
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
}

// The MESSAGE_INTEREST block: the levels by which a character concerns the player, each the number at
// the start of its text (0 for a text that is none). A level that an earlier file named keeps its value.
struct SInterestTarget {
    // `levels` and `read` point into the handler; `named` points to flags that live only while one
    // block is read.
    int32_t* levels;
    bool* read;
    bool* named;
};

// Marks the level as named even when its value is not taken. If the first file gives "dynasty" 2
// and the next gives 1, `read` is already set and the level stays 2.
void SetLevel(SInterestTarget& target, CParser& parser, int32_t kind) {
    std::string text;
    if (!parser.ReadString(text)) return;
    target.named[kind] = true;
    if (!target.read[kind]) target.levels[kind] = static_cast<int32_t>(std::atoi(text.c_str()));
}

void ReadInterestBlock(int32_t (&levels)[CMessageHandler::INTEREST_COUNT],
                       bool (&read)[CMessageHandler::INTEREST_COUNT], CParser& parser) {
    // Kept apart from `read` until the block ends: marking `read` at once would make a key
    // repeated within the block look like an earlier file's, and its later value would be ignored.
    bool named[CMessageHandler::INTEREST_COUNT] = {false, false, false};
    SInterestTarget target{levels, read, named};
    static const CKeyTable<SInterestTarget> KEYS(
        {
            {"dynasty", KEY_VALUE,
             [](SInterestTarget& t, CParser& p) { SetLevel(t, p, CMessageHandler::INTEREST_DYNASTY); }},
            {"vassals", KEY_VALUE,
             [](SInterestTarget& t, CParser& p) { SetLevel(t, p, CMessageHandler::INTEREST_VASSALS); }},
            {"independent_rulers", KEY_VALUE,
             [](SInterestTarget& t, CParser& p) {
                 SetLevel(t, p, CMessageHandler::INTEREST_INDEPENDENT_RULERS);
             }},
        },
        {KEY_IGNORED});
    KEYS.ReadBlock(target, parser);
    // The file's levels hold from now on against the files read after it.
    for (int32_t i = 0; i < CMessageHandler::INTEREST_COUNT; ++i) read[i] = read[i] || named[i];
}

}  // namespace

void CMessageReceiver::UpdateMessageLog(std::unique_ptr<CMessageValue> /*copy*/) {}

// The comparison is exact. An unknown name gives the same 7 as "cat_other", so a caller cannot
// tell a misspelling from the real name.
int32_t MessageCategoryFromName(const std::string& name) {
    for (int32_t i = 0; i < 8; ++i) {
        if (name == CATEGORY_NAMES[i]) return i;
    }
    return 7;
}

// The range test guards the array index: -1 and 8 both give "cat_other".
const char* MessageCategoryName(int32_t category) {
    return CATEGORY_NAMES[category >= 0 && category < 8 ? category : 7];
}

const char* const CMessageHandler::CUSTOM_TYPES_FILE = "interface\\messagetypes_custom.txt";
const char* const CMessageHandler::DEFAULT_TYPES_FILE = "interface\\messagetypes.txt";

// The null type is a member outside the table, so it is neither listed among the types nor written
// to the settings.
CMessageHandler::CMessageHandler() : m_nullType("NULL_MESSAGE") {}

CMessageHandler* CMessageHandler::GetInstance() {
    if (!g_instance) g_instance = new CMessageHandler();
    return g_instance;
}

bool CMessageHandler::Exists() { return g_instance != nullptr; }

void CMessageHandler::SetAssertsEnabled(bool enabled) { g_assertsEnabled = enabled; }

bool CMessageHandler::AreAssertsEnabled() { return g_assertsEnabled; }

// Frees every type with the handler, so no type pointer may be used afterwards. The next
// GetInstance starts with an empty table, no receiver and no subject test.
void CMessageHandler::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void CMessageHandler::ReadMessageTypes(CParser& parser) {
    // Any block not called MESSAGE_INTEREST goes to the second handler and is read as a message
    // type named by its key.
    static const CKeyTable<CMessageHandler> KEYS(
        {{"MESSAGE_INTEREST", KEY_BLOCK,
          [](CMessageHandler& handler, CParser& p) {
              ReadInterestBlock(handler.m_interest, handler.m_interestRead, p);
          }}},
        {KEY_BLOCK,
         [](CMessageHandler& handler, CParser& p) {
             CMessageType read(p.GetKeyText());
             // A block the file ends inside is half read: the type is dropped.
             if (!ReadTypeBlock(read, p)) {
                 p.AddError("Malformed", read.GetName());
                 return;
             }
             // Asked before AddMessageType, which creates the entry and would make every type look
             // known.
             const bool known = handler.FindMessageTypeNoLog(read.GetName());
             CMessageType* type = handler.AddMessageType(read.GetName());
             // Copies the fresh type's defaults too: a later block that leaves out `category` sets
             // it back to 7. The priority is not copied, so a new type gets it on the next line,
             // while a type first read with 1 keeps 1 when a later file says 3.
             type->CopyFrom(read);
             if (!known) type->SetPriority(read.GetPriority());
         }},
        KeyWording());
    // A statement that cannot be read (a type without a block, a block cut off by the end of the file, a
    // "}" without "{") is reported and skipped; the statements after it are read.
    while (parser.NextTopLevelStatement()) {
        KEYS.Dispatch(*this, parser, parser.GetKeyId());
        if (!parser.IsOk()) ReportUnreadable(parser);
    }
    // The call that ends the loop comes after the last check inside it, so an error it leaves is
    // reported here.
    if (!parser.IsOk()) ReportUnreadable(parser);
}

CMessageType* CMessageHandler::AddMessageType(const std::string& name) {
    // The map owns the types through pointers, so their addresses stay put as it grows and the
    // list can hold plain pointers. The list keeps the order of adding, which the name-sorted map
    // would lose.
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

// Failure does not show as null: a caller that must know compares the result with GetNullType.
const CMessageType* CMessageHandler::FindMessageType(const std::string& name) const {
    if (const CMessageType* type = FindMessageTypeNoLog(name)) return type;
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to find message type: " << name << std::endl;
    return &m_nullType;
}

// Never hands out the null type, so an edit cannot change the fallback that all unknown names
// share.
CMessageType* CMessageHandler::FindMessageTypeForEdit(const std::string& name) {
    const auto found = m_types.find(name);
    return found == m_types.end() ? nullptr : found->second.get();
}

std::string CMessageHandler::GetSetupText(const CMessageType& type) {
    return ::LocalizeKey(type.GetName() + "_SETUP");
}

// Uses the syntax ReadMessageTypes reads. The stored priority is written, not the shown one, so a
// hand-written 9 stays 9 although the windows treat it as 4.
std::string CMessageHandler::WriteMessageTypesText() const {
    std::ostringstream out;
    out << "MESSAGE_INTEREST =\n{\n\tvassals=" << m_interest[INTEREST_VASSALS]
        << "\n\tdynasty=" << m_interest[INTEREST_DYNASTY]
        << "\n\tindependent_rulers=" << m_interest[INTEREST_INDEPENDENT_RULERS] << "\n}\n";
    for (const CMessageType* type : m_typeList) {
        out << type->GetName() << "=\n{\n\toption=" << (type->GetOption() ? "yes" : "no") << "\n\tcategory=\""
            << MessageCategoryName(type->GetCategory()) << "\"\n\tpriority=" << type->GetPriority()
            << "\n}\n";
    }
    return out.str();
}

bool CMessageHandler::WriteMessageTypes(const std::string& path) const {
    const std::string text = WriteMessageTypesText();
    const std::string temporary = path + ".tmp";
    // The file object lives inside the try block, so it is destroyed before the temporary is
    // deleted or renamed. A failed flush is thrown to share the cleanup of the other write errors.
    try {
        CDiscFile file(temporary, CFile::MODE_TEXT, true, "");
        file.WriteString(text);
        if (!file.Flush()) throw CFileException(__LINE__, SOURCE, "Error while writing data");
    } catch (const CException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Could not write message settings " << path << ": " << exception.GetDescription() << std::endl;
        platform::DeleteFile(temporary);
        return false;
    }
    // The target path is first touched here, so a failure while writing leaves the previous
    // settings as they were.
    if (!platform::ReplaceFile(temporary, path)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Could not replace message settings " << path << std::endl;
        platform::DeleteFile(temporary);
        return false;
    }
    return true;
}

// The leading :: is needed: without it the name would find this member and the call would recurse
// without end.
std::string CMessageHandler::LocalizeKey(const std::string& key) { return ::LocalizeKey(key); }

bool CMessageHandler::ConcernsPlayer(const CMessageValue& message) const {
    return !m_subjectTest || m_subjectTest(message.GetFirstSubject()) ||
           m_subjectTest(message.GetSecondSubject());
}

// The empty action does not mean "no click action": the overload below replaces it with the type's
// default.
void CMessageHandler::PostMessage(std::unique_ptr<CMessageValue> message, bool force) {
    PostMessage(std::move(message), CMessageAction(), force);
}

void CMessageHandler::PostMessage(std::unique_ptr<CMessageValue> message, CMessageAction action, bool force) {
    // Comes before the early returns, so the check also runs for messages that would be dropped.
    CheckNotInParallelPass("a posted message");
    // Each early return destroys the message, which this function owns, and leaves the count
    // unchanged. `force` skips only the subject test below, not these conditions.
    if (!message || !m_postingEnabled || !g_assertsEnabled || !m_receiver) return;
    if (!force && !ConcernsPlayer(*message)) return;
    ++m_posted;
    if (!action) action = DefaultMessageAction(message->GetType()->GetName());
    // Both branches copy from the message, so this must happen before it is moved away. A type
    // without a default action gets a plain clone.
    std::unique_ptr<CMessageValue> copy(action ? new CCallbackMessageValue(*message, std::move(action))
                                               : message->Clone());
    m_receiver->UpdateMessageLog(std::move(copy));
    // The log text has to be taken before the next line, which moves the message out and leaves
    // the pointer null.
    Log(SOURCE, __LINE__, LOGCAT_GAME) << message->GetLogText() << std::endl;
    m_receiver->OnMessagePosted(std::move(message));
}
