// The orders on ambitions and plots.
#include "source/characters/plotcommands.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"

namespace {

// Declares and carries out the orders on a character's ambition. An order holds references to
// characters, not pointers; Name fills them on construction and Execute resolves them again, so an
// order whose character has gone in the meantime does nothing. Each Declaration ties script keys
// to the fields that are read and written. Picking hands over an objective that the command owns,
// leaving and exposing act on the leader's ambition, and the two unperformed orders are refused in
// IsValidHere.
void Name(CNamedObjectRef& reference, const CCharacter* character) {
    reference.SetObject(const_cast<CCharacter*>(character));
}

}  // namespace

// ---- The base ----

CCharacter* CPlotCommand::Resolve(const CNamedObjectRef& reference) {
    // The dynamic_cast gives null both for a reference that resolves to nothing and for an object
    // that is no character. With the validity test below, callers need only test for null.
    CCharacter* character = dynamic_cast<CCharacter*>(const_cast<CNamedObjectRef&>(reference).Resolve());
    return character && character->IsValid() ? character : nullptr;
}

CCharacter* CPlotCommand::ResolveCharacter() const { return Resolve(m_character); }

// The override is final in the base, so every order here has these same needs.
SSenderNeeds CPlotCommand::GetSenderNeeds() const {
    SSenderNeeds needs;
    needs.world = true;
    needs.character = true;
    return needs;
}

// ---- pick_objective ----

struct SPickObjectiveFields {
    static void Read(CParser& parser, CPersistent& record) {
        CPickObjectiveCommand& command = static_cast<CPickObjectiveCommand&>(record);
        // A fresh objective replaces the one held before the block is read, so a repeated block
        // does not mix with an earlier one.
        command.m_objective.reset(new CObjective());
        parser.ReadObject(*command.m_objective);
    }
    static void Write(CWriter& writer, int key, const CPersistent& record) {
        const CPickObjectiveCommand& command = static_cast<const CPickObjectiveCommand&>(record);
        // A command without an objective writes no statement for the key; that is its state once
        // Execute has released it.
        if (command.m_objective) writer.WriteObject(key, *command.m_objective);
    }
    static void Fill(CPersistent& record, const CId& reference) {
        CPickObjectiveCommand& command = static_cast<CPickObjectiveCommand&>(record);
        command.m_objective.reset(new CObjective());
        // No block is read here: the objective is set up by name for the character that the id
        // finds.
        command.m_objective->InitByName(GetCharacterById(reference), "no_objective");
    }
};

const SCommandDeclaration& CPickObjectiveCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CPickObjectiveCommand::m_character>(TOKEN_CHARACTER),
        RecordCustom<SPickObjectiveFields>(TOKEN_ACTIVE_OBJECTIVE, RECORD_FORM_BLOCK),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_PICK_OBJECTIVE, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// This constructor and the destructor are defined here because the header only forward declares
// CObjective, and the unique_ptr needs the complete type to delete it.
CPickObjectiveCommand::CPickObjectiveCommand() = default;

CPickObjectiveCommand::CPickObjectiveCommand(const CCharacter* character, const CObjective& objective)
    : m_objective(new CObjective(objective)) {
    Name(m_character, character);
}

// A unique_ptr cannot be copied, so the copy gets its own objective, or none when the other has
// none. Executing one command then leaves the other's objective alone.
CPickObjectiveCommand::CPickObjectiveCommand(const CPickObjectiveCommand& other)
    : TDeclaredCommand(other),
      m_objective(other.m_objective ? new CObjective(*other.m_objective) : nullptr) {}

CPickObjectiveCommand::~CPickObjectiveCommand() = default;

void CPickObjectiveCommand::Execute() {
    CCharacter* character = ResolveCharacter();
    // When the character is gone the objective stays with the command and is deleted with it.
    if (!character || !m_objective) return;
    // The command gives up ownership with release, so a second Execute stops at the test above.
    character->SetAmbition(true, 0, m_objective.release());
}

// ---- leave_plot ----

const SCommandDeclaration& CLeavePlotCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CLeavePlotCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CLeavePlotCommand::m_leader>(TOKEN_LEADER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_LEAVE_PLOT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CLeavePlotCommand::CLeavePlotCommand(const CCharacter* character, const CCharacter* leader) {
    Name(m_character, character);
    Name(m_leader, leader);
}

void CLeavePlotCommand::Execute() {
    CCharacter* character = ResolveCharacter();
    CCharacter* leader = Resolve(m_leader);
    if (!character || !leader) return;
    CObjective* plot = leader->GetAmbition();
    if (!plot) return;
    // Both references are resolved to pointers first, so comparing identity tells whether the
    // leader is leaving his own plot.
    if (character == leader) {
        // Cancelled while it is still the leader's ambition; RemoveAmbition ends it, and the plot
        // is not used after that.
        plot->Cancel();
        leader->RemoveAmbition(plot, true, true);
    } else {
        plot->RemoveBacker(character);
    }
}

// ---- expose_plot ----

const SCommandDeclaration& CExposePlotCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CExposePlotCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CExposePlotCommand::m_leader>(TOKEN_LEADER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_EXPOSE_PLOT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CExposePlotCommand::CExposePlotCommand(const CCharacter* character, const CCharacter* leader) {
    Name(m_character, character);
    Name(m_leader, leader);
}

bool CExposePlotCommand::IsValidHere() const {
    const CCharacter* leader = Resolve(m_leader);
    return leader && leader->GetAmbition() && !leader->GetAmbition()->IsExposed();
}

void CExposePlotCommand::Execute() {
    CCharacter* leader = Resolve(m_leader);
    // The leader and his ambition are tested again here, independently of IsValidHere. Whether the
    // plot is already exposed is tested only there.
    if (leader && leader->GetAmbition()) leader->GetAmbition()->Expose();
}

// ---- assassinate_character_command, smear_character_command ----

bool CUnperformedOrder::IsValidHere() const { return Refuse("nothing carries this order out"); }

// The field table needs members of the concrete order, so each TOrder gets its own FIELDS and
// DECLARATION.
template <class TOrder>
const SCommandDeclaration& CUnperformedOrder::DeclarationOf(int32_t type) {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&TOrder::m_character>(TOKEN_CHARACTER),
        RecordField<&TOrder::m_actor>(TOKEN_ACTOR),
    };
    // Not constexpr like the other declarations, because type is a run-time parameter. It is built
    // on the first call for a TOrder, and later calls return it whatever type they pass, so each
    // order must keep to one type.
    static const SCommandDeclaration DECLARATION =
        DeclareCommand(type, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// The body of DeclarationOf is in this file and not in the header, so the functions that use it
// belong here too.
const SCommandDeclaration& CAssassinateCharacterCommand::Declaration() {
    return DeclarationOf<CAssassinateCharacterCommand>(TOKEN_ASSASSINATE_CHARACTER_COMMAND);
}

const SCommandDeclaration& CSmearCharacterCommand::Declaration() {
    return DeclarationOf<CSmearCharacterCommand>(TOKEN_SMEAR_CHARACTER_COMMAND);
}
