// CEvent: a scripted happening read from the events directory: its number, filters, condition, mean
// time to happen, immediate block and options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"

class CAndTrigger;
class CCharacter;
class CEventOption;
class CEventScope;
class CMeanTimeToHappen;

// The id type of events: an event is found by {ID_TYPE_EVENT, its number} with FindById.
constexpr int32_t ID_TYPE_EVENT = 40;

// An event is made by the event file reader (ReadEventFile) and owned by the event manager; it is never
// saved (saves refer to it by number) and never changes after loading. The filters (ages, sex, rulers,
// independence, playability, triggered only) are the daily pulse's business: firing an event by an
// effect or on-action ignores them.
class CEvent : public CIdHolder {
public:
    // The kind, from the file's top-level key.
    enum EKind : int32_t { KIND_CHARACTER = 0, KIND_NARRATIVE = 1, KIND_LETTER = 2, KIND_PROVINCE = 3 };
    typedef std::vector<std::unique_ptr<CEventOption>> Options;

    explicit CEvent(EKind kind = KIND_CHARACTER);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    ~CEvent() override;

    // The event keys. `id` is only remembered: the reader registers the event (Register) once its
    // block read without error.
    void ReadField(CParser& parser, int keyId) override;
    // Notes that the block read without error (CPersistent::Read skips it otherwise).
    void PostRead() override { m_complete = true; }
    // Registers the event under {ID_TYPE_EVENT, number}.
    void Register();
    // True when the event's own block read without error (errors of nested conditions and effects
    // are logged and skipped by their readers).
    bool IsComplete() const { return m_complete && !m_faulty; }

    // The number of an event read without `id`.
    static constexpr int32_t NO_NUMBER = INT32_MIN;
    // The number as read; NO_NUMBER when the block had no `id`.
    int32_t GetNumber() const { return m_number; }
    EKind GetKind() const { return m_kind; }
    bool IsProvinceEvent() const { return m_kind == KIND_PROVINCE; }
    bool IsTriggeredOnly() const { return m_triggeredOnly; }
    bool IsMajor() const { return m_major; }

    // ---- Filters of the daily pulse ----
    int32_t GetMinAge() const { return m_minAge; }
    int32_t GetMaxAge() const { return m_maxAge; }
    bool IsOnlyRulers() const { return m_onlyRulers; }
    bool IsOnlyIndependent() const { return m_onlyIndependent; }
    bool IsOnlyPlayable() const { return m_onlyPlayable; }
    bool IsOnlyMen() const { return m_onlyMen; }
    bool IsOnlyWomen() const { return m_onlyWomen; }
    // Whether the pulse may consider the character: age in [min_age, max_age), sex, ruler (holds a
    // landed title), independent (his own liege), playable. Does not look at life or the trigger.
    bool PassesFilters(const CCharacter& character) const;
    // The same filters on what they ask of a character, read once (the pulse asks every event).
    struct SFilterSubject {
        explicit SFilterSubject(const CCharacter& character);
        int32_t age;
        bool female;
        bool playable;
        bool ruler;
        bool independent;
        // The four answers as bits (SFilter).
        uint8_t traits;
    };
    // The filters in a form that asks little: the age range, and the bits of the subject's traits that
    // must have given values.
    struct SFilter {
        enum : uint8_t { FEMALE = 1, PLAYABLE = 2, RULER = 4, INDEPENDENT = 8, NEVER = 16 };
        bool Passes(const SFilterSubject& subject) const {
            return subject.age >= minAge && subject.age < maxAge && (subject.traits & mask) == wanted;
        }
        int32_t minAge;
        int32_t maxAge;
        uint8_t mask;
        uint8_t wanted;
    };
    SFilter GetFilter() const;
    bool PassesFilters(const SFilterSubject& subject) const { return GetFilter().Passes(subject); }

    // ---- Conditions and chance ----
    // The event's condition on the scope (an empty one holds).
    bool IsTriggered(const CEventScope& scope) const;
    // The chance per 1,000,000 that the event happens within `days`, from its mean time to happen.
    int32_t GetChance(const CEventScope& scope, int32_t days) const;
    const CMeanTimeToHappen& GetMeanTimeToHappen() const { return *m_meanTimeToHappen; }
    // True when the condition's answer is known without asking anything (GetKnownAnswer of conditions).
    bool GetKnownTrigger(bool& answer) const;

    // ---- Running ----
    // Runs the immediate block's effects (once, when the event fires for its first recipient).
    void ExecuteImmediate(CEventScope& scope) const;
    // Index below 0: the immediate effects; 0 .. option count - 1: that option's effects; any other
    // index: nothing. The option's condition is not asked.
    void ExecuteOption(CEventScope& scope, int32_t index) const;
    // The effects' text of the option (below 0: of the immediate block); empty for any other index.
    std::string GetOptionTooltip(CEventScope& scope, int32_t index) const;

    // ---- Options ----
    // The immediate block, as an option without name or condition.
    const CEventOption& GetImmediate() const { return *m_immediate; }
    const Options& GetOptions() const { return m_options; }
    int32_t GetOptionCount() const { return static_cast<int32_t>(m_options.size()); }
    // The option with the index, null outside 0 .. count - 1.
    const CEventOption* GetOption(int32_t index) const;
    // Whether the option with the index may be chosen by that recipient (false for an index outside
    // the options).
    bool IsOptionPossible(const CEventScope& scope, int32_t index, bool isFirstRecipient) const;
    // The option the AI picks with a roll of 0 .. 99: each possible option in order takes the share
    // (integer part of weight x 100 / total weight of the possible options) and the first whose running
    // sum reaches the roll is chosen. Never an option that is not possible: when the rounded shares do
    // not reach the roll, the last possible option with a weight above 0; when every possible weight is
    // 0, the first possible option; -1 when no option is possible.
    int32_t PickAIOption(const CEventScope& scope, bool isFirstRecipient, int32_t roll) const;

    // ---- Texts ----
    std::string GetTitle() const { return m_title; }
    std::string GetDesc() const { return m_desc; }
    const std::string& GetPicture() const { return m_picture; }
    const std::string& GetBackground() const { return m_background; }

private:
    void ReadOption(CParser& parser);

    int32_t m_number = NO_NUMBER;
    int32_t m_minAge = 0;
    int32_t m_maxAge = 1000;
    bool m_onlyRulers = false;
    bool m_onlyIndependent = false;
    bool m_onlyPlayable = false;
    bool m_triggeredOnly = false;
    bool m_onlyMen = false;
    bool m_onlyWomen = false;
    EKind m_kind;
    std::unique_ptr<CEventOption> m_immediate;
    std::unique_ptr<CAndTrigger> m_trigger;
    Options m_options;
    std::unique_ptr<CMeanTimeToHappen> m_meanTimeToHappen;
    std::string m_title;
    std::string m_desc;
    std::string m_picture;
    std::string m_background;
    bool m_major = false;
    bool m_complete = false;
    bool m_faulty = false;
};
