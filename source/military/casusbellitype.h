// CCasusBelliType: a named reason for war (texts, validity conditions, effect blocks, flags); the null
// type shared by every record that names none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/script/persistent.h"

class CAndTrigger;
class CEffect;
class CEventScope;

// A casus-belli type as a data block would define it. No data file provides types yet: the null type is
// the only one that exists.
class CCasusBelliType : public CDefinitionReader {
public:
    // The flag fields, in the order of their keys.
    enum EFlag : int32_t {
        FLAG_IS_CLAIM_CB = 0,
        FLAG_IS_PERMANENT,
        FLAG_IS_INDEPENDENCE,
        FLAG_ALLOW_WHITEPEACE,
        FLAG_PERSONAL_WAR,
        FLAG_ALLOW_OWNER_CHANGE_IF_CONTROLLED,
        FLAG_COUNT
    };
    // The effect blocks: the character-scope ones, their title-scope partners, then the death blocks.
    enum EBlock : int32_t {
        BLOCK_ON_ADD = 0,
        BLOCK_ON_SUCCESS,
        BLOCK_ON_FAIL,
        BLOCK_ON_REVERSE_DEMAND,
        BLOCK_ON_ADD_TITLE,
        BLOCK_ON_SUCCESS_TITLE,
        BLOCK_ON_FAIL_TITLE,
        BLOCK_ON_REVERSE_DEMAND_TITLE,
        BLOCK_ON_ATTACKER_LEADER_DEATH,
        BLOCK_ON_DEFENDER_LEADER_DEATH,
        BLOCK_ON_THIRDPARTY_DEATH,
        BLOCK_COUNT
    };

    // A type with the key and registry index, sprite 0, empty texts and blocks; only allow_whitepeace set.
    CCasusBelliType(const std::string& key, int32_t index);
    ~CCasusBelliType() override;
    CCasusBelliType(const CCasusBelliType&) = delete;
    CCasusBelliType& operator=(const CCasusBelliType&) = delete;

    // name, war_name, sprite, the two condition blocks, the effect blocks and the flags; other keys are
    // reported as unexpected and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // Whether the type may be used by the character scope and the title scope (either may be null): the
    // type must be valid, its is_valid block (when not empty) must hold in a given character scope and
    // its is_valid_title block (when not empty) in a given title scope.
    virtual bool IsValidFor(const CEventScope* characterScope, const CEventScope* titleScope) const;
    // True for every type but the null one.
    virtual bool IsValid() const { return true; }

    const std::string& GetKey() const { return m_key; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetSprite() const { return m_sprite; }
    const std::string& GetWarName() const { return m_warName; }
    // The localisation key of the display name.
    const std::string& GetNameKey() const { return m_name; }
    bool GetFlag(EFlag flag) const { return m_flags[flag]; }
    const CAndTrigger& GetIsValid() const { return *m_isValid; }
    const CAndTrigger& GetIsValidTitle() const { return *m_isValidTitle; }
    const CEffect& GetBlock(EBlock block) const { return *m_blocks[block]; }

private:
    // Readers of the condition blocks, the effect blocks and the flags, by the statement's key.
    void ReadCondition(CParser& parser);
    void ReadEffectBlock(CParser& parser);
    void ReadFlag(CParser& parser);

    std::string m_key;
    int32_t m_index;
    int32_t m_sprite = 0;
    std::string m_warName;
    std::string m_name;
    std::unique_ptr<CAndTrigger> m_isValid;
    std::unique_ptr<CAndTrigger> m_isValidTitle;
    std::unique_ptr<CEffect> m_blocks[BLOCK_COUNT];
    bool m_flags[FLAG_COUNT];
};

// The type of records that name none: key "null", index 0, never valid.
class CNullCasusBelliType : public CCasusBelliType {
public:
    CNullCasusBelliType() : CCasusBelliType("null", 0) {}
    bool IsValid() const override { return false; }
};

// The shared null type, made on first use; it lives until DestroyNullCasusBelliType.
CCasusBelliType* GetNullCasusBelliType();
// Makes the null type unless it exists (with the game databases' other null objects).
void CreateNullCasusBelliType();
// Deletes the null type (at shutdown and between tests).
void DestroyNullCasusBelliType();
