// CEventScope: the context of every condition and effect: one subject (a province, a character or a
// landed title), a war, the ROOT, FROM and PREV scopes, a generator of its own and a date.
#pragma once

#include <cstdint>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/persistent.h"

class CCharacter;
class CLandedTitle;
class CScopeKeyword;
class CWar;

// A small value object made on the stack in great numbers: it owns nothing, copying is a plain field
// copy and neither making nor copying one allocates. Its subjects are references into the world; ROOT,
// FROM and PREV are references to other scopes that the caller keeps alive while the scope is used. A
// copy shares ROOT, FROM and PREV with its source.
class CEventScope : public CPersistent {
public:
    // A scope with the generator seed: Reset(seed), date year 1, January 1.
    explicit CEventScope(uint32_t seed = 0);
    CEventScope(const CEventScope&) = default;
    CEventScope& operator=(const CEventScope&) = default;
    ~CEventScope() override;

    // province (non-zero), char (the valid character's id number), title (the valid title's key, quoted),
    // war (its position in the world's list of wars, -1 when not listed), seed (always).
    void WriteFields(CWriter& writer) const override;
    // The keys above; char and character also as an id block (the older layout, logged). A war
    // position outside the list reads as no war. Other keys are skipped.
    void ReadField(CParser& parser, int keyId) override;

    // No subject, no war, no pending id; ROOT, FROM and PREV the scope itself; valid, recognised; the
    // generator state and seed both the seed. The date is kept.
    void Reset(uint32_t seed);

    // ---- Subject ----

    // Each setter clears the three subjects, the war and the pending character id, then stores its own.
    void SetProvince(int32_t id);
    // Null stands for the null character.
    void SetCharacter(CCharacter* character);
    // Null stands for the null landed title.
    void SetTitle(CLandedTitle* title);
    int32_t GetProvinceId() const { return m_province; }
    // The character field itself (GetCharacter follows title and province).
    CCharacter* GetCharacterField() const { return m_character; }
    CLandedTitle* GetTitle() const { return m_title; }
    // The character the scope stands for: its valid character, else its valid title's holder, else the
    // owner of its province, else the null character.
    CCharacter* GetCharacter() const;
    // GetCharacter of the ROOT scope.
    CCharacter* GetRootCharacter() const;

    // The war the scope concerns; null when none. Kept until the next subject setter.
    CWar* GetWar() const { return m_war; }
    void SetWar(CWar* war) { m_war = war; }

    // ---- Linked scopes ----

    const CEventScope& GetRoot() const { return *m_root; }
    const CEventScope& GetFrom() const { return *m_from; }
    const CEventScope& GetPrev() const { return *m_prev; }
    void SetRoot(const CEventScope& root) { m_root = &root; }
    void SetFrom(const CEventScope& from) { m_from = &from; }
    void SetPrev(const CEventScope& prev) { m_prev = &prev; }
    // The rule of every change of scope: this scope (a copy of the parent with its subject replaced)
    // takes the parent's ROOT and FROM, and the parent as PREV.
    void EnterFrom(const CEventScope& parent);
    // ResolveScopeKeyword followed by EnterFrom(*this): the scope a scope-changing block works in.
    CEventScope EnterScopeKeyword(const CScopeKeyword& keyword) const;

    // The scope the keyword names, seen from this one; the result's valid flag is false when the
    // keyword found nothing, and its unrecognised flag is also set when the key is no scope keyword.
    // Draws nothing and changes nothing in the world.
    CEventScope ResolveScopeKeyword(const CScopeKeyword& keyword) const;
    // True when the token is one of the scope keywords (a relation word such as father or liege, a scope
    // word, a province number); a landed title key is not a token of its own.
    static bool IsScopeKeyword(int token);

    // ---- Generator ----

    // The next draw, 0..32767 (state := state * 214013 + 2531011).
    int32_t Random();
    // The generator goes back to the seed, so that a tooltip and the execution after it see the same
    // draws.
    void RestartRandom() { m_random = m_seed; }
    uint32_t GetRandomState() const { return m_random; }
    uint32_t GetSeed() const { return m_seed; }

    // ---- Flags, date, loading ----

    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    bool IsUnrecognised() const { return m_unrecognised; }
    CDate GetDate() const { return m_date; }
    void SetDate(CDate date) { m_date = date; }
    // The id of the character a loaded scope still has to look up; {0, 0} when none.
    const CId& GetPendingCharacterId() const { return m_pendingCharacter; }
    // Looks the pending character up (the null character when he no longer exists) and clears the
    // pending id. Every reader of a saved scope calls it once loading is complete.
    void ResolveCharacterId();

private:
    // The character of the scope: his id number, kept until the characters are read; an id block (an
    // older form) is resolved at once.
    void ReadCharacter(CParser& parser);

    int32_t m_province = 0;
    CCharacter* m_character;
    CLandedTitle* m_title;
    CWar* m_war = nullptr;
    const CEventScope* m_root;
    const CEventScope* m_from;
    const CEventScope* m_prev;
    uint32_t m_random = 0;
    uint32_t m_seed = 0;
    CDate m_date;
    bool m_valid = true;
    bool m_unrecognised = false;
    CId m_pendingCharacter;
};
