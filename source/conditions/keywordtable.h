// CKeywordTable: the keyword table of a family of the script language (conditions, effects): one row a
// keyword (token, reading form, maker), found by token id, and the reading of one statement through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/conditions/tokentable.h"
#include "source/conditions/valueplace.h"

// How the value of a keyword's statement reaches the new object.
enum class EKeywordForm : uint8_t {
    BLOCK,     // a braced block: the object's Read
    VALUE,     // a plain value: the object's SetValue
    RELIGION,  // a religion name, handed to SetValue as an integer token of the religion's index
    TROOP,     // a troop share: the maker receives the keyword (the troop type), SetValue the value
};

// One keyword: its token, its reading form and the maker of its class. A keyword whose class is not
// built yet has no maker; it then reads like a key that is no keyword.
template <class Base>
struct SKeyword {
    // Makes a new object for the keyword token (several keywords may share a class).
    typedef std::unique_ptr<Base> (*Maker)(int token);

    int32_t m_token;
    EKeywordForm m_form;
    Maker m_make;
};

// The maker of a class with a default constructor: MakeKeyword<CEffect, CIfEffect>.
template <class Base, class T>
std::unique_ptr<Base> MakeKeyword(int /*token*/) {
    return std::unique_ptr<Base>(new T());
}

// The row of the token in a family's table of same-shaped keywords (each row's m_token); null when the
// token has no row there.
template <class Row, size_t N>
const Row* FindFamilyRow(const Row (&rows)[N], int token) {
    for (const Row& row : rows) {
        if (row.m_token == token) return &row;
    }
    return nullptr;
}

// The wording every family logs its bad statements with, and the shared value handling.
namespace keywordreading {

// "Unknown <family>-type '<key>' in <file> : <line>", logged under the family's name; a condition's key
// stands without the quotes ("Unknown trigger-type <key> in <file> : <line>").
void LogUnknown(const char* family, const CParser& parser);
// "<family>-type '<key>' expects a block in <file> : <line>" (or "expects a single value"), logged
// under the family's name.
void LogWrongForm(const char* family, const CParser& parser, bool wantsBlock);
// True when the statement has the value the form takes: a braced block, or "=" and one token. Otherwise
// logs the wrong form and skips the value whole.
bool TakeForm(const char* family, CParser& parser, EKeywordForm form);
// The token a value form hands to SetValue: the value token (value and troop forms); an integer token of
// the value's religion index (religion form).
CToken ValueToken(const CParser& parser, EKeywordForm form);

}  // namespace keywordreading

// A family's keywords. Rows are defined by the family in one static array; adding a keyword is adding its
// row. Finding a row is one index look-up. Objects are made as std::unique_ptr and owned by the block
// the reader appends them to.
template <class Base>
class CKeywordTable {
public:
    typedef SKeyword<Base> Row;
    typedef typename Row::Maker Maker;
    // The family's rule for a key that is no keyword: whether the statement is a change of scope (the
    // object then comes from `makeScope`, made from the statement's key).
    typedef bool (*ScopeTest)(const CParser& parser);
    typedef std::unique_ptr<Base> (*ScopeMaker)(const CParser& parser);

    // `family` names the family in log lines ("trigger", "effect").
    template <size_t N>
    CKeywordTable(const char* family, Row (&rows)[N], ScopeTest isScope, ScopeMaker makeScope)
        : m_family(family), m_rows(rows), m_isScope(isScope), m_makeScope(makeScope) {}

    // The row of the token; null when the token is no keyword of the family.
    const Row* Find(int token) const { return m_rows.Find(token); }
    // Every row, in the order of the table.
    size_t GetCount() const { return m_rows.GetCount(); }
    const Row& GetRow(size_t position) const { return m_rows.GetRow(position); }
    // Gives a keyword its maker (a family built apart, a test double; null: the keyword reads as unknown
    // again) and answers the one it had; null and nothing done for a token that is no keyword.
    Maker SetMaker(int token, Maker make) {
        Row* row = m_rows.Find(token);
        if (!row) return nullptr;
        const Maker previous = row->m_make;
        row->m_make = make;
        return previous;
    }

    // Reads the statement the parser holds (its key has the token id `token`) into a new object and
    // answers it, for the caller to append: a keyword makes its class and hands it the value in the
    // keyword's form; a key the family takes for a change of scope makes the scope object, which reads
    // the block. A keyword without a maker and any other key are logged as unknown, a value of the wrong
    // form as such, with file and line; their value is skipped whole and null answered.
    std::unique_ptr<Base> ReadStatement(CParser& parser, int token) const {
        const Row* row = Find(token);
        if (!row && m_isScope(parser)) {
            if (!keywordreading::TakeForm(m_family, parser, EKeywordForm::BLOCK)) return nullptr;
            std::unique_ptr<Base> scope = m_makeScope(parser);
            scope->Read(parser);
            return scope;
        }
        if (!row || !row->m_make) {
            keywordreading::LogUnknown(m_family, parser);
            parser.SkipValue();
            return nullptr;
        }
        if (!keywordreading::TakeForm(m_family, parser, row->m_form)) return nullptr;
        std::unique_ptr<Base> made = row->m_make(token);
        if (row->m_form == EKeywordForm::BLOCK) {
            made->Read(parser);
        } else {
            const CValuePlace place(parser);
            made->SetValue(keywordreading::ValueToken(parser, row->m_form));
        }
        return made;
    }

private:
    const char* m_family;
    CTokenTable<Row> m_rows;
    ScopeTest m_isScope;
    ScopeMaker m_makeScope;
};
