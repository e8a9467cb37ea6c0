// CMessageHandler: the message types and the posting of messages to the player's screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CId;
class CMessageValue;
class CParser;

// One kind of message: its name (the key of its texts), category 0..7 and priority (1 most urgent).
class CMessageType {
public:
    explicit CMessageType(const std::string& name) : m_name(name) {}
    const std::string& GetName() const { return m_name; }
    int32_t GetCategory() const { return m_category; }
    void SetCategory(int32_t category) { m_category = category; }
    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t priority) { m_priority = priority; }
    // Kept, merged and written back; nothing else depends on it.
    bool GetOption() const { return m_option; }
    void SetOption(bool option) { m_option = option; }
    // Takes the other type's option and category; the name and the priority stay.
    void CopyFrom(const CMessageType& other) {
        m_option = other.m_option;
        m_category = other.m_category;
    }
    // The priority the message windows sort by: 1 (most urgent) .. 4 (never shown); a value written
    // by hand below 1 counts as 1 and one above 4 as 4.
    int32_t GetShownPriority() const { return m_priority < 1 ? 1 : (m_priority > 4 ? 4 : m_priority); }

private:
    std::string m_name;
    int32_t m_category = 7;
    int32_t m_priority = 3;
    bool m_option = false;
};

// A message's click action: run with the message when the player clicks it in the log or the pop-up.
using CMessageAction = std::function<void(CMessageValue&)>;

// What shows posted messages to the player: the in-game screen installs one while a game runs on it.
class CMessageReceiver {
public:
    virtual ~CMessageReceiver() = default;
    // Takes the message over.
    virtual void OnMessagePosted(std::unique_ptr<CMessageValue> message) = 0;
    // Takes over the log copy of a posted message (handed over before the message itself).
    // By default the copy is released.
    virtual void UpdateMessageLog(std::unique_ptr<CMessageValue> copy);
};

// The one message handler: the table of message types and the road of a raised message to the screen.
// Game code raises a message by building a CMessageValue of a type found here and posting it; without
// a receiver (no game on screen: the headless runner, the front end) or with posting disabled the
// message is released unseen.
class CMessageHandler {
public:
    // The handler, created on first use.
    static CMessageHandler* GetInstance();
    static void DestroyInstance();
    // Whether the handler exists (without making it).
    static bool Exists();

    // The player's message settings and the defaults, in the order they are read.
    static const char* const CUSTOM_TYPES_FILE;
    static const char* const DEFAULT_TYPES_FILE;

    // Reads one message types file: blocks named after their type with `option`, `category` (a
    // category name) and `priority`; a type read again keeps its first priority and takes the later
    // option and category. The MESSAGE_INTEREST block sets the levels it names; a level that an earlier
    // file named keeps that value (the player's settings, read first, win over the defaults). A bad key
    // in a type block is logged with file and line and the type kept; a statement that cannot be read (a
    // type without a block, a block cut off by the end of the file, which drops its type) is logged as
    // "Failed to read message types" with file and line and skipped.
    void ReadMessageTypes(CParser& parser);
    // The settings as the custom file holds them: the MESSAGE_INTEREST block, then every type in list
    // order.
    std::string WriteMessageTypesText() const;
    // Writes the settings to the path (the player's file by default) through a temporary file renamed
    // into place; false, logged, when it could not be written.
    bool WriteMessageTypes(const std::string& path = CUSTOM_TYPES_FILE) const;
    // Every type in load order.
    std::vector<CMessageType*> GetMessageTypes() const { return m_typeList; }
    // The type of the name or null, for changing its priority.
    CMessageType* FindMessageTypeForEdit(const std::string& name);
    // The label of the type in the message settings: the localised text of its name with "_SETUP".
    static std::string GetSetupText(const CMessageType& type);
    // Adds a type of the name with the defaults (no change when it exists) and answers it.
    CMessageType* AddMessageType(const std::string& name);
    // The type of the name, else the null type ("NULL_MESSAGE") after an error log line. Never null.
    const CMessageType* FindMessageType(const std::string& name) const;
    // The type of names the table lacks.
    const CMessageType* GetNullType() const { return &m_nullType; }
    // The type or null, without a log line.
    const CMessageType* FindMessageTypeNoLog(const std::string& name) const;
    // The localised text of the key (raisers build parameter values with it).
    static std::string LocalizeKey(const std::string& key);

    // Takes the message over: writes its log text to the "Game" log and hands it to the receiver, or
    // releases it when posting is disabled, the console's assert switch is off, no receiver is installed,
    // or neither of its two subjects concerns the player (by the installed subject test) unless `force`
    // is set.
    // The log copy goes to the receiver's UpdateMessageLog first, carrying the action when one is given
    // (clicking the log line runs it), then the message to OnMessagePosted.
    void PostMessage(std::unique_ptr<CMessageValue> message, bool force = false);
    void PostMessage(std::unique_ptr<CMessageValue> message, CMessageAction action, bool force = false);
    // The action as a member function of its owner.
    template <class T>
    void PostMessage(std::unique_ptr<CMessageValue> message, T* owner, void (T::*member)(CMessageValue&),
                     bool force = false) {
        PostMessage(
            std::move(message), [owner, member](CMessageValue& value) { (owner->*member)(value); }, force);
    }
    void EnablePosting() { m_postingEnabled = true; }
    void DisablePosting() { m_postingEnabled = false; }
    // The developer console's assert switch, process-wide and on at start: while it is off every posted
    // message is released unseen (no log line, no log entry, no pop-up).
    static void SetAssertsEnabled(bool enabled);
    static bool AreAssertsEnabled();
    // Installs the receiver (null: none); the installer keeps it alive while installed.
    void SetReceiver(CMessageReceiver* receiver) { m_receiver = receiver; }
    CMessageReceiver* GetReceiver() const { return m_receiver; }

    // Whether the character of the id concerns the local player (a null or unknown id does not). The
    // world installs it; without one every message concerns the player.
    using SubjectTest = bool (*)(const CId& subject);
    void SetSubjectTest(SubjectTest test) { m_subjectTest = test; }
    // True when no test is installed or one of the message's two subjects passes it.
    bool ConcernsPlayer(const CMessageValue& message) const;
    // The messages posted to the receiver since the handler was made.
    int64_t GetPostedCount() const { return m_posted; }

    // The interest levels of the MESSAGE_INTEREST block, by which a character's messages concern the
    // player (0 until read): `dynasty` 0 close family, 1 his clan, 2 his dynasty; `vassals` 1 direct
    // vassals, 2 vassals of any depth; `independent_rulers` 2 every independent ruler.
    enum EInterest : int32_t {
        INTEREST_DYNASTY = 0,
        INTEREST_VASSALS = 1,
        INTEREST_INDEPENDENT_RULERS = 2,
        INTEREST_COUNT = 3
    };
    int32_t GetInterestLevel(EInterest kind) const { return m_interest[kind]; }
    void SetInterestLevel(EInterest kind, int32_t level) { m_interest[kind] = level; }

private:
    CMessageHandler();

    CMessageType m_nullType;
    std::map<std::string, std::unique_ptr<CMessageType>> m_types;
    std::vector<CMessageType*> m_typeList;
    CMessageReceiver* m_receiver = nullptr;
    SubjectTest m_subjectTest = nullptr;
    bool m_postingEnabled = true;
    int32_t m_interest[INTEREST_COUNT] = {0, 0, 0};
    // The levels a file read so far has named.
    bool m_interestRead[INTEREST_COUNT] = {false, false, false};
    int64_t m_posted = 0;
};

// The name of a category (0..7; "cat_other" for any other value).
const char* MessageCategoryName(int32_t category);

// The category of a category name ("cat_diplomacy" 0 .. "cat_other" 7); 7 for any other name.
int32_t MessageCategoryFromName(const std::string& name);
