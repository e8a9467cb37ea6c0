// The family, marriage and court effects: marriages, dynasty, death, banishment, prison, moves between
// courts, new courtiers, a clan of one's own and a new name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "source/effects/valueeffect.h"

class CDynasty;

// add_spouse = <scope word or character id>: the scope's character marries the named one. A woman who is
// married already is first parted from her current husband; a man keeps his other wives. An id that names
// no character is logged with file and line when read and the effect does nothing.
class CAddSpouseEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CCharacter* FindSpouse(const CEventScope& scope) const;

    int32_t m_characterId = 0;
};

// remove_spouse = yes: the scope's character and his current spouse part (other spouses stay). The value is
// not consulted.
class CRemoveSpouseEffect : public CBoolValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// dynasty and family = <father, mother, bastard, scope word or dynasty id>: the scope's character takes the
// dynasty of his father, mother, the named character or the id. An id that names no dynasty is logged with
// file and line when read; bastard is read and changes nothing.
class CDynastyEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CDynasty* ChooseDynasty(const CEventScope& scope, const CCharacter& character) const;

    int32_t m_dynastyId = 0;
    bool m_father = false;
    bool m_mother = false;
    bool m_bastard = false;
};

// death = yes: the scope's living character dies as of natural causes (heirs, messages, succession).
class CDeathEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
};

// banish = yes: the scope's character leaves for the court that would best take him in; his wealth stays
// with his old host.
class CBanishEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
};

// prisoner = yes/no: the scope's character is imprisoned by his employer, or freed.
class CPrisonerEffect : public CBoolValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
};

// move_character = <scope word or landed title key>: the scope's character, unless he holds a landed title,
// moves to the court of the named character or of the title's holder. A key that names no landed title is
// logged with file and line when read.
class CMoveCharacterEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CCharacter* FindDestination(const CEventScope& scope) const;

    std::string m_titleKey;
};

// generate_random_courtiers = N: N new young men join the scope's character's court, of his vassals'
// dynasties (chosen by unlogged draws of the shared generator) or of his own when he has no vassals.
class CGenerateRandomCourtiersEffect : public CIntValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// create_clan = { }: the scope's character heads a clan of his own. The block's effects are read but never
// run nor shown.
class CCreateClanEffect : public CEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
};

// set_name = { <key> = <name> }: the scope's character takes the name; `title` draws it from his primary
// title's name lists and `culture` from his culture's (with the scope's generator restarted, so that the
// tooltip and the execution agree). In a province scope only the tooltip names the province.
class CSetNameEffect : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    std::string ChooseName(CEventScope& scope, const CCharacter& character) const;

    std::string m_name;
    bool m_titleNames = false;
    bool m_cultureNames = false;
};

// The text of the key with the named string arguments in the game's text context.
std::string EffectText(const char* key, std::initializer_list<std::pair<const char*, std::string>> arguments);
