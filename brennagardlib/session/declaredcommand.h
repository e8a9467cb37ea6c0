// TDeclaredCommand: the base of a command type declared once, whose stream form, copies, type and
// recording follow from its declaration.
#pragma once

#include <string>

#include "brennagardlib/session/commanddeclaration.h"
#include "brennagardlib/session/order.h"

// A command type derives from TDeclaredCommand<itself, its base> and supplies
//     static const SCommandDeclaration& Declaration();
// (defined next to its Execute, usually with DeclareCommand and a table of RecordField entries). The
// base writes the base keys and then the declared fields in their order (the declared fields first for
// COMMAND_OWN_KEYS_FIRST); a declared key is read into its field and every other key goes to the base.
// Clone copies the command with its copy constructor; the copy's name stays empty unless the type
// declares COMMAND_CLONE_TAKES_NAME.
template <class Derived, class Base = CCommand>
class TDeclaredCommand : public Base {
public:
    void WriteFields(CWriter& writer) const override {
        const SCommandDeclaration& declaration = Derived::Declaration();
        const bool ownKeysFirst = declaration.HasOption(COMMAND_OWN_KEYS_FIRST);
        if (!ownKeysFirst) Base::WriteFields(writer);
        WriteRecordFields(writer, *this, declaration.Fields());
        if (ownKeysFirst) Base::WriteFields(writer);
    }
    void ReadField(CParser& parser, int keyId) override {
        if (!ReadRecordField(parser, keyId, *this, Derived::Declaration().Fields()))
            Base::ReadField(parser, keyId);
    }
    int32_t GetType() const override { return Derived::Declaration().type; }
    bool IsRecorded() const override { return Derived::Declaration().IsRecorded(); }
    CCommand* Clone(const std::string& name) const override {
        Derived* copy = new Derived(static_cast<const Derived&>(*this));
        if (Derived::Declaration().HasOption(COMMAND_CLONE_TAKES_NAME)) copy->SetName(name);
        return copy;
    }
    const SCommandDeclaration* GetDeclaration() const override { return &Derived::Declaration(); }

protected:
    TDeclaredCommand() : Base(Derived::Declaration().type) {}
    TDeclaredCommand(const TDeclaredCommand&) = default;
};
