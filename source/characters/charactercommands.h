// The commands that act on one character: an action started or stopped, a successor nominated, a title
// created, a voluntary seppuku, a religious faction sided with and an AI flag set. Each runs alike on
// every machine in the order of commands; none acts on a character whose id names none.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"

class CCharacter;
class CLandedTitle;

// character_action: the employer sends his character on the action named by the tag in the province, or,
// with province 0, calls him back. Valid for a living character and, with a province, one of the map that
// is a land province. A tag of the action database with a province that is a valid place for it starts
// the action there; otherwise he leaves any action he has and is told to return to court after
// RETURN_FROM_ACTION_DAYS days. Another machine may
// send it only for its player's own character or one he employs.
class CCharacterActionCommand : public TDeclaredCommand<CCharacterActionCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CCharacterActionCommand() = default;
    CCharacterActionCommand(const CCharacter* employer, const CCharacter* character, const std::string& tag,
                            int32_t provinceId);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_employer;
    CNamedObjectRef m_character;
    int32_t m_province = 0;
    std::string m_tag;
};

// nominate_successor_command: the voter's nomination on the title names the nominee (a nominee who is not
// a living character withdraws it). Valid for a voter who holds a province and a title that exists. The
// title holder's line of succession follows at the next daily realm update for an AI voter, at once for
// a human one. Another machine may send it only for its player's character as the voter.
class CNominateSuccessorCommand : public TDeclaredCommand<CNominateSuccessorCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CNominateSuccessorCommand() = default;
    CNominateSuccessorCommand(const CCharacter* voter, const CCharacter* nominee, CLandedTitle* title);
    void Execute() override;
    CLandedTitle* GetTitle() const { return m_title; }

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_voter;
    CNamedObjectRef m_nominee;
    CLandedTitle* m_title = nullptr;
};

// create_title_command: the title passes to its creator, who is told of it. Made only from its prototype
// when read; only the host may send it. Invalid for a creator who is not a living character or a title
// that does not exist.
class CCreateTitleCommand : public TDeclaredCommand<CCreateTitleCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CCreateTitleCommand() = default;
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_creator;
    CLandedTitle* m_title = nullptr;
};

// commit_seppuku: the character takes his own life: his honour grows by VOLUNTARY_SEPPUKU_HONOR and he
// dies of seppuku, his titles passing to his heirs. Valid while his honour is at most
// VOLUNTARY_SEPPUKU_THRESHOLD, he lives and he has an heir. Another machine may send it only for its
// player's character.
class CCommitSeppukuCommand : public TDeclaredCommand<CCommitSeppukuCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CCommitSeppukuCommand(const CCharacter* character = nullptr);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
};

// side_with_faction: the clan of the character (his primary title, a clan title) leaves its religious
// faction, firing "on_leave_" and the faction's name, and joins the requested one (0 buddhist, 1 shinto,
// 2 christian, 3 none), firing "on_join" and its name. Valid for a clan leader asking for another faction
// than his clan's, which he must favour (a religion relation above 0) unless it is none. Another machine
// may send it only for its player's character.
class CSideWithFactionCommand : public TDeclaredCommand<CSideWithFactionCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CSideWithFactionCommand() : CSideWithFactionCommand(nullptr, 0) {}
    CSideWithFactionCommand(const CCharacter* character, int32_t faction);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
    int32_t m_faction = 0;
};

// set_ai_flag: entry `key` (0..5) of the AI flags of the character's AI record takes the value. The AI's
// plans post it, and the AI runs on the host alone: a command from another machine, for a character a
// human plays or for a key outside 0..5 is refused and logged.
class CSetAIFlagCommand : public TDeclaredCommand<CSetAIFlagCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CSetAIFlagCommand() : CSetAIFlagCommand(nullptr, 0, 0) {}
    CSetAIFlagCommand(const CCharacter* character, int32_t key, int32_t value);
    void Execute() override;

    // The number of AI flags a character has.
    static constexpr int32_t AI_FLAG_COUNT = 6;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
    int32_t m_key = 0;
    int32_t m_value = 0;
};
