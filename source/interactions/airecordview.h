// CAIRecordView: what the AI's answers and proposals read of a character's AI record: his war targets
// and threats in order of value, and the values he keeps of other characters.
#pragma once

#include <cstdint>
#include <vector>

class CCharacter;
class CLandedTitle;

// The record a character's AI keeps is read through this view, through the reader installed: by default the
// reader of each character's own record. While none is, every list is empty and every value 0.
class CAIRecordView {
public:
    struct STitleEntry {
        CLandedTitle* m_title;
        int32_t m_value;
    };
    struct SCharacterEntry {
        CCharacter* m_character;
        int32_t m_value;
    };

    // The reader of the records (one for the program; tests install their own).
    class IReader {
    public:
        virtual ~IReader() = default;
        virtual bool IsBuilt(const CCharacter* owner) const = 0;
        virtual std::vector<STitleEntry> GetWarTargets(const CCharacter* owner) const = 0;
        // The first war target, into `first`; false when there is none. By default the first of
        // GetWarTargets: a reader that keeps the list whole answers without the copy.
        virtual bool GetFirstWarTarget(const CCharacter* owner, STitleEntry& first) const {
            const std::vector<STitleEntry> targets = GetWarTargets(owner);
            if (targets.empty()) return false;
            first = targets.front();
            return true;
        }
        virtual std::vector<SCharacterEntry> GetThreats(const CCharacter* owner) const = 0;
        virtual int32_t GetWarTargetValue(const CCharacter* owner, const CLandedTitle* title) const = 0;
        virtual int32_t GetThreatValue(const CCharacter* owner, const CCharacter* other) const = 0;
        virtual int32_t GetClanThreatValue(const CCharacter* owner, const CCharacter* other) const = 0;
        virtual int32_t GetAllyValue(const CCharacter* owner, const CCharacter* other) const = 0;
        virtual int32_t GetFriendValue(const CCharacter* owner, const CCharacter* other) const = 0;
        virtual int32_t GetEnemyValue(const CCharacter* owner, const CCharacter* other) const = 0;
    };

    // Installs the reader (null: none; the caller keeps it).
    static void SetReader(const IReader* reader);
    static const IReader* GetReader();
    // The reader of each character's own record (CCharacterAIData), for SetReader.
    static const IReader* GetCharacterRecordReader();

    // Whether the owner's record has been built at least once.
    static bool IsBuilt(const CCharacter* owner);
    // The war targets, highest value first.
    static std::vector<STitleEntry> GetWarTargets(const CCharacter* owner);
    // The highest war target (GetWarTargets' first), into `first`; false when there is none. The AI asks it
    // of every lord at peace every day, whose whole list the copy would read.
    static bool GetFirstWarTarget(const CCharacter* owner, STitleEntry& first);
    // The threats, highest value first.
    static std::vector<SCharacterEntry> GetThreats(const CCharacter* owner);
    static int32_t GetWarTargetValue(const CCharacter* owner, const CLandedTitle* title);
    static int32_t GetThreatValue(const CCharacter* owner, const CCharacter* other);
    static int32_t GetClanThreatValue(const CCharacter* owner, const CCharacter* other);
    static int32_t GetAllyValue(const CCharacter* owner, const CCharacter* other);
    static int32_t GetFriendValue(const CCharacter* owner, const CCharacter* other);
    static int32_t GetEnemyValue(const CCharacter* owner, const CCharacter* other);
};
