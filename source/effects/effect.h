// CEffect: the base of every scripted effect and the effect block itself (a list of child effects run
// in order), with its reader, the factory of effect keywords and the scope words of a right-hand side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CCharacter;
class CEventScope;
class CToken;

// The distinct characters an effect touches, in the order they were first met (the event window shows
// their portraits in this order).
class CAffectedCharacters {
public:
    // Adds the character unless it is already listed; null is ignored.
    void Add(CCharacter* character);
    void Merge(const CAffectedCharacters& other);
    bool Contains(const CCharacter* character) const;
    const std::vector<CCharacter*>& GetCharacters() const { return m_characters; }
    size_t GetCount() const { return m_characters.size(); }
    bool IsEmpty() const { return m_characters.empty(); }

private:
    std::vector<CCharacter*> m_characters;
};

// An effect block read from a data file. A plain CEffect is the block: its children run one after the
// other in reading order. Keyword classes derive from it (or from a value form) and override the slots
// they need. A tree is built once when its definition is read and never changes afterwards (apart from
// the candidate lists that some random iterators keep between calls); the owner deletes the root and
// the root deletes its children.
class CEffect : public CPersistent {
public:
    typedef std::vector<std::unique_ptr<CEffect>> Children;

    CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;
    ~CEffect() override;

    // The deepest nesting of effect blocks read: a block inside this many others is logged with file and
    // line and skipped whole (its effect stays, empty).
    static constexpr int32_t MAX_DEPTH = 16;

    // Reads the block (CPersistent::Read) unless it lies deeper than MAX_DEPTH blocks.
    void Read(CParser& parser) override;
    // The effect factory: through the effect keyword table (CEffectFactory) the key selects the class,
    // the object reads its block or takes the value token, and it is appended to the children whether
    // or not it took the value. Any other key with a block is a change of scope; any other key with a
    // plain value, or a value of the wrong form, is logged and skipped. Classes with keys of their own
    // pass the others here.
    void ReadField(CParser& parser, int keyId) override;

    // Stores a single-token right-hand side. The base accepts the scope words from, this, root and
    // prev (one flag each) and returns false for anything else.
    virtual bool SetValue(const CToken& value);

    // The text of the effect with its children: its own line followed by every child's tooltip, in
    // reading order, joined without a separator. May draw from the scope's generator (random
    // iterators), never changes the world.
    virtual std::string GetTooltip(CEventScope& scope) const;
    // The effect's own line; empty for a block.
    virtual std::string GetTooltipLine(CEventScope& scope) const;
    // Adds the characters the effect touches: the scope's character (or FROM's when the scope's is not
    // valid), then every child's set.
    virtual void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const;
    // Runs every child with the same scope, in reading order.
    virtual void Execute(CEventScope& scope) const;
    // The keyword the effect answers to; a block and most effects answer TOKEN_EFFECT.
    virtual int GetKeyword() const;

    // The second character the effect acts on, by its scope flags: prev, from, root, this, in that
    // order; the null character when none is set.
    CCharacter* GetTargetCharacter(const CEventScope& scope) const;
    // The same for a province id; 0 when no flag is set.
    int32_t GetTargetProvinceId(const CEventScope& scope) const;

    const Children& GetChildren() const { return m_children; }
    bool IsRootFlag() const { return m_root; }
    bool IsPrevFlag() const { return m_prev; }
    bool IsFromFlag() const { return m_from; }
    bool IsThisFlag() const { return m_this; }

    // Reads an effect block from the parser positioned after its "{" (consumed up to its "}") and
    // returns it; the caller owns it. What owners of effect blocks (titles, decisions, events) call.
    static std::unique_ptr<CEffect> ReadBlock(CParser& parser);

protected:
    // Runs every child with the scope (the body of Execute for classes that change the scope first).
    void ExecuteChildren(CEventScope& scope) const;
    // The children's tooltips joined in reading order.
    std::string GetChildrenTooltip(CEventScope& scope) const;
    // Every child's affected characters, in reading order.
    void GetChildrenAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const;

    // The hook for a class with a sub-key of its own (for instance `limit`): reads the statement's
    // block into the given object (a condition block, a list) when the value is a block; otherwise
    // logs the wrong form with file and line and skips the value. True when the block was read.
    static bool ReadSubBlock(CParser& parser, CPersistent& block);
    // Appends a child (a class that builds its children itself).
    void AddChild(std::unique_ptr<CEffect> child);

private:
    Children m_children;
    bool m_root = false;
    bool m_prev = false;
    bool m_from = false;
    bool m_this = false;
};
