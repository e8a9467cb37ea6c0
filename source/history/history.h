// CHistory: the one node of every dated history (per-object container, dated block or command).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"
#include "source/history/historychildren.h"
#include "source/history/historytypes.h"

class CToken;
class CWriter;

// A history node. A history file is read into a tree of nodes that play one of three roles:
// - container (IsContainer): the whole history of one object (character, province, landed title,
//   war), of the diplomacy or of one global file; its children are the file's top-level entries,
//   dated blocks and undated commands, kept in date order;
// - dated block: the commands of one "date = { ... }" statement in file order; executing it does
//   nothing, its commands do the work;
// - command: one keyword statement, a leaf that changes its owner going forward and restores the
//   previous state going backward.
// Grammar of every history file: a key whose text starts with a non-zero integer (1570.3.1, -5.1.1;
// not 0.1.1) is a date and its value a block of the kind's commands; any other key is a command of
// the kind, read into the container itself at the date 1.1.1, before every dated block.
//
// Children are shared by reference count: an entry may sit in a database container and in an
// object's own history log at once, and is deleted when the last list holding it lets it go.
class CHistory : public CPersistent {
public:
    CHistory();
    CHistory(const CHistory&) = delete;
    CHistory& operator=(const CHistory&) = delete;
    // Lets go of every child (deleting those no other list holds).
    ~CHistory() override;
    // Nodes come from the history's pool (see CHistoryNodePool).
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // ---- Kinds: each class of a kind (container, dated block, command) answers true to its Is;
    // the As of a kind gives the kind's container, so only containers answer themselves. ----
    virtual bool IsProvinceHistory() const { return false; }
    virtual CProvinceHistory* AsProvinceHistory() { return nullptr; }
    virtual bool IsDiplomaticHistory() const { return false; }
    virtual CDiplomaticHistory* AsDiplomaticHistory() { return nullptr; }
    virtual bool IsWarHistory() const { return false; }
    virtual CWarHistory* AsWarHistory() { return nullptr; }
    virtual bool IsCharacterHistory() const { return false; }
    virtual CCharacterHistory* AsCharacterHistory() { return nullptr; }
    virtual bool IsGlobalHistory() const { return false; }
    virtual CGlobalHistoryFile* AsGlobalHistory() { return nullptr; }
    virtual bool IsTitleHistory() const { return false; }
    virtual CTitleHistory* AsTitleHistory() { return nullptr; }

    // The token id of the node's keyword (a container's or block's kind, a command's own keyword).
    virtual int GetKeyword() const = 0;
    // The log text of the node; the base gives the keyword's text.
    virtual std::string GetName() const;
    // A longer description; the base gives the empty string.
    virtual std::string GetDescription() const;

    // Gives the entry this node's date (SetDate), then adds it (AddEntry).
    virtual void AddAtOwnDate(CHistory* entry);
    // Adds the entry in date order, after every child of the same date; nothing when it is a child
    // already. A container dates an entry without children at 1.1.1 (the diplomatic records keep
    // theirs). The list takes a reference to the entry.
    virtual void AddEntry(CHistory* entry);
    // Takes the entry out of the children (deleted when no other list holds it); nothing when absent.
    void RemoveEntry(CHistory* entry);
    // Executes the node in the direction; the base only calls OnExecuted.
    virtual void Execute(bool forward);
    // Called after the node (a container: after its entries) was executed; the base does nothing.
    virtual void OnExecuted(bool forward);
    // True for the per-object containers.
    virtual bool IsContainer() const { return false; }
    // The pass in which the node runs: 0, or 1 for the commands that must follow every other
    // command of their date.
    virtual int GetPass() const { return 0; }

    // ---- Dates and execution ----

    const CDate& GetDate() const { return m_date; }
    // A container sets only its own date; any other node first dates each child the same.
    void SetDate(const CDate& date);
    // Forward: every child head to tail, then the node's own Execute when GetPass is the pass.
    // Backward: every child tail to head, then the node's own Execute backward likewise.
    void Run(bool forward, int pass);
    // On a container: moves its object from the date `from` to the date `to`. Forward (from < to):
    // every entry dated in (from, to], head to tail, is run forward in the pass. Backward (from >= to):
    // every entry dated in (to, from], tail to head, is run backward in the pass, so the commands of
    // dated blocks are undone too. OnExecuted in the direction follows in both cases.
    void ExecuteBetween(const CDate& from, const CDate& to, int pass);
    // Lets go of every child (an entry no other list holds is deleted), empties the list and sets the
    // date back to 1.1.1.
    void Clear();

    // ---- Children ----

    // The children in date order (file order within a date).
    const CHistoryChildren& GetChildren() const { return m_children; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    bool HasChildren() const { return !m_children.empty(); }

    // ---- Helpers of the kinds' readers and writers ----

    // True when the key text is a date key: its leading integer is not 0.
    static bool IsDateKeyText(const char* text);
    // Logs "Unknown History Command ==>'<key>" + suffix (error category) under the source file name.
    // A block value is skipped whole, so the statements after it keep their place.
    static void ReportUnknownCommand(CParser& parser, const std::string& suffix, const char* sourceFile);
    // The date-key statement of a container: takes the parsed date as the container's own, has the
    // new block read the braced value (each command it reads added with AddAtOwnDate) and adds the
    // block at that date. A non-block value is logged as malformed and the block still added, empty.
    // A key that does not parse as a date is logged with the file and line, its value skipped and the
    // block deleted: false then.
    bool ReadDatedBlock(CParser& parser, CHistory* block);
    // The write form of a container or a dated block: each child with children as "date = { ... }"
    // (its date's text), each command as its own statement. An empty dated block (a child without
    // children that has this node's keyword, the kind's) is not written.
    void WriteEntries(CWriter& writer) const;

    // Reference count of the lists holding the node (see the class comment).
    int GetReferenceCount() const { return m_references; }

private:
    // Drops one reference of the child; deletes it at 0.
    static void Release(CHistory* child);

    CDate m_date;
    CHistoryChildren m_children;
    int32_t m_references = 0;
};

// The target of a key table that makes one history command per key: the node the commands are added to
// and the object they act on.
template <class Owner>
struct SHistoryCommands {
    CHistory& m_receiver;
    Owner* m_owner;
    // Has the command read the statement's value, then adds it at its own date.
    void Add(CParser& parser, std::unique_ptr<CHistory> command) const {
        command->Read(parser);
        m_receiver.AddAtOwnDate(command.release());
    }
};
