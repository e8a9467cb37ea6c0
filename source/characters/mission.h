// CMission: one mission in play, its type and the two scopes it was created in, with the tests and the
// effect of its type run in them.
#pragma once

#include <memory>

#include "brennagardlib/script/persistent.h"
#include "source/characters/eventscope.h"

class CCharacter;
class CMissionType;

class CMission : public CPersistent {
public:
    // A mission of "no_mission" with both scopes from seed 0.
    CMission();
    // Copies both scopes, links the creation scope's ROOT to the root scope and its FROM and PREV to
    // itself, every link of the root scope to itself, then runs the type's creation effect in the
    // creation scope.
    CMission(const CEventScope& creation, const CEventScope& root, const CMissionType* type);
    CMission(const CMission&) = delete;
    CMission& operator=(const CMission&) = delete;
    ~CMission() override;

    // "type" (the quoted name), "creation_scope", "creation_root_scope".
    void WriteFields(CWriter& writer) const override;
    // "type" is looked up ("no_mission" when the database lacks it); each scope is read and its
    // character looked up, and the links are set again. Within a whole save (IsWorldBeingRead) the
    // characters are looked up by LinkAfterRead, once every block is read.
    void ReadField(CParser& parser, int keyId) override;
    // The world's link pass: the characters the scopes named, looked up in the world read.
    void LinkAfterRead();

    // The type's tests and success effect in the scope, whose ROOT becomes the creation scope and whose
    // FROM the root scope.
    bool IsPotentialTaker(CEventScope& scope) const;
    bool IsSuccessful(CEventScope& scope) const;
    void ApplySuccess(CEventScope& scope) const;
    // True when the type's creation trigger no longer holds in the creation scope.
    bool HasLapsed() const;
    // Makes the character the subject of the root scope.
    void SetRootCharacter(CCharacter* character);

    const CMissionType* GetType() const { return m_type; }
    // True once a block read named a type (known or not: an unknown one is logged as it is read).
    bool HasTypeRead() const { return m_typeRead; }
    const CEventScope& GetCreationScope() const { return m_creation; }
    const CEventScope& GetRootScope() const { return m_root; }

private:
    void LinkScopes();
    void LinkTo(CEventScope& scope) const;

    const CMissionType* m_type;
    bool m_typeRead = false;
    CEventScope m_creation;
    CEventScope m_root;
};
