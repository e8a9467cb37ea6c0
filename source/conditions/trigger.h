// CTrigger: the base of every condition, its block reader and right-hand-side readers, and the three
// logical blocks and, or and not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CCharacter;
class CAIWishes;
class CEventScope;
class CFixedPoint;
class CLandedTitle;
class CToken;

// A condition: a question asked of an event scope. A condition tree is read once, when its owner's
// definition loads, and never changes afterwards; a condition owns its children. Reading a
// block hands every statement to ReadField, which is the condition factory: a condition keyword makes an
// object of its class, a scope key makes a CScopeTrigger, anything else is logged and skipped whole.
class CTrigger : public CPersistent {
public:
    CTrigger();
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;
    ~CTrigger() override;

    // The condition factory: the condition keyword table (CTriggerFactory) makes the condition of the
    // statement's key and hands it the statement's value in the keyword's form; it is appended to the
    // children. A key that is no condition and no scope, or a value of the wrong form, is logged with
    // file and line and its whole value skipped.
    void ReadField(CParser& parser, int keyId) override;

    // Whether the condition holds for the scope.
    virtual bool Evaluate(const CEventScope& scope) const = 0;
    // Plans the evaluation of the children once the block has been read (see m_asked): as an and block
    // here, as an or block in the or and not blocks.
    void PostRead() override;
    // Takes the right-hand side of a key = value statement. The base recognises the four scope words
    // (root, from, prev, this), sets the flag of the one given and answers true; other values are
    // ignored (false).
    virtual bool SetValue(CToken token);
    // The condition's own tooltip line ("\n"-terminated), what must hold (not hold when negate). The base
    // answers "MISSING TOOLTIP!"; blocks and scope-changing conditions answer the empty string.
    virtual std::string Describe(const CEventScope& scope, bool negate, int level) const;
    // The lines of the children: each child's line, indented three spaces per level and at level 0
    // marked met or not met, followed by the child's own children.
    virtual std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const;
    // The wishes the AI should pursue to make the condition hold, added to the agent (the AI of a
    // character, CCharacterAI, is one); the base passes its arguments unchanged to every child.
    virtual void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const;

    // The character the right-hand scope word names: PREV's and FROM's character fields as stored, ROOT's
    // and this scope's character with their fallbacks (title holder, province owner); the null character
    // without a scope word. Flags are tested in the order prev, from, root, this.
    CCharacter* GetReferencedCharacter(const CEventScope& scope) const;
    // The title field of the scope the scope word names (same order); the null landed title without one.
    CLandedTitle* GetReferencedTitle(const CEventScope& scope) const;
    // The province id field of the scope the scope word names (same order); 0 without one.
    int32_t GetReferencedProvinceId(const CEventScope& scope) const;

    // True when the condition is a block planned after reading whose answer needs asking nothing (an
    // empty block, or one of such blocks); `answer` then receives it.
    bool GetKnownAnswer(bool& answer) const {
        if (m_logic == LOGIC_NONE || !m_planned || !m_asked.empty()) return false;
        answer = m_logic == LOGIC_NOT ? !m_rest : m_rest;
        return true;
    }

    typedef std::vector<std::unique_ptr<CTrigger>> Children;
    // The children in reading order.
    const Children& GetChildren() const { return m_children; }
    // Appends a child, which the condition then owns; the evaluation plan is dropped until the next
    // PostRead.
    void AddChild(std::unique_ptr<CTrigger> child) {
        m_children.push_back(std::move(child));
        m_planned = false;
    }

    bool IsRoot() const { return m_root; }
    bool IsFrom() const { return m_from; }
    bool IsPrev() const { return m_prev; }
    bool IsThis() const { return m_this; }
    // True when one of the four scope-word flags is set.
    bool HasScopeWord() const { return m_root || m_from || m_prev || m_this; }

protected:
    // The shared value readers of the leaf classes. Each first clears the value, then takes a scope word
    // (setting its flag and leaving the value cleared) or converts the text. A value the reader cannot
    // use still reads as 0 or false, and is logged with the place of the statement (CValuePlace). All
    // answer true.
    // The leading decimal integer of the text (0, logged, when it does not start with a number).
    bool SetIntValue(const CToken& token, int32_t& value);
    // True only for the word yes; any word but yes and no is logged.
    bool SetBoolValue(const CToken& token, bool& value);
    // The text as thousandths (12.5 gives 12.500; 0, logged, when it does not start with a number).
    bool SetFixedValue(const CToken& token, CFixedPoint& value);
    // Sets the flag of a scope word; false for any other text.
    bool SetScopeWord(const CToken& token);

    // The logic a block applies to its children; a planned block of a kind other than LOGIC_NONE may be
    // merged into its parent or answered without asking it.
    enum ELogic : uint8_t { LOGIC_NONE, LOGIC_AND, LOGIC_OR, LOGIC_NOT };
    explicit CTrigger(ELogic logic);

    // The children as an and block: false at the first false child, else true.
    bool EvaluateAll(const CEventScope& scope) const;
    // The children as an or block: true at the first child that holds, else false.
    bool EvaluateAny(const CEventScope& scope) const;
    // Makes m_asked and m_rest for the children combined by and (orLogic false) or by or (true).
    void PlanChildren(bool orLogic);
    // The base description algorithm over the children (DescribeChildren of the base).
    std::string DescribeChildLines(const CEventScope& scope, bool negate, int level) const;
    // The description of a condition that changes the scope: a header line (the indentation and, at level
    // 0, the marker of this condition's answer about `scope`; the header text and ":\n"), then, with
    // `withChildren`, the children's lines one level deeper, described about `childScope`.
    std::string DescribeUnderHeader(const CEventScope& scope, const CEventScope& childScope,
                                    const std::string& header, bool negate, int level,
                                    bool withChildren = true) const;
    // Three spaces per level and, at level 0, the marker of `met`: "(§G*§W)" or "(§R*§W)".
    static std::string LinePrefix(int level, bool met);

    Children m_children;
    // The evaluation plan of a block read without error. Conditions only read the world, so a block
    // asks the same leaves in the same order as walking its children would, but a child block whose
    // answer is known without asking anything (an empty block, or one of such blocks) is not asked, and
    // the children of a child block of the same logic are asked as its own. m_asked holds the
    // conditions to ask in order; m_rest is the answer of the combination when none of them decides it
    // (for and: true, or false after a child that never holds; for or: false, or true after a child
    // that always holds).
    std::vector<const CTrigger*> m_asked;
    ELogic m_logic = LOGIC_NONE;
    bool m_planned = false;
    bool m_rest = true;
    bool m_root = false;
    bool m_from = false;
    bool m_prev = false;
    bool m_this = false;
};

// A leaf condition whose right-hand side is yes or no (SetBoolValue, a scope word sets its flag): the
// shape of the yes/no families. Its line is the pass text, or the fail text when the negation equals
// the value.
class CYesNoTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool GetValue() const { return m_value; }

protected:
    // The text of the pass or fail key as above, followed by a line break.
    std::string DescribeYesNo(bool negate, const char* passKey, const char* failKey) const;

    bool m_value = false;
};

// The and block (keywords and, hidden_tooltip) and the root block of every owner's condition member:
// true when every child holds (an empty block is true); stops at the first false child.
class CAndTrigger : public CTrigger {
public:
    CAndTrigger();
    bool Evaluate(const CEventScope& scope) const override;
    // Blocks have no line of their own.
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// The or block: true at the first child that holds; an empty block is false. Described as a marked
// header line with its children one level deeper.
class COrTrigger : public CTrigger {
public:
    COrTrigger();
    void PostRead() override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;
};

// The not block: true when none of the children holds (an empty block is true); stops at the first child
// that holds. Its children are described by their opposite texts.
class CNotTrigger : public CTrigger {
public:
    CNotTrigger();
    void PostRead() override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;
};
