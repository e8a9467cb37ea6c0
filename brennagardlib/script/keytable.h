// CKeyTable: the keys a reader knows, the form each expects and the handler that reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// The dispatch runs for every statement of large files and saves, so it is inline and calls the
// parser directly; only the reports of bad statements are out of line.
#include "brennagardlib/script/parser.h"

// The form a key's value must have.
enum EKeyForm : uint8_t {
    // A single value (number, word, text). A block there is recorded as "Malformed" and skipped whole.
    KEY_VALUE,
    // A block: the handler is called with its "{" consumed and reads it up to and including its "}".
    // A single value there is recorded as "Malformed".
    KEY_BLOCK,
    // A block of bare values: the handler is called once per value, with the value in the parser's
    // value token; the block's "}" is consumed afterwards. A nested block among the values is recorded
    // as "Malformed" and skipped whole; a single value instead of the block as well.
    KEY_LIST,
    // Any form: the handler checks the value itself.
    KEY_ANY,
    // A key the reader knowingly passes over: its value is skipped whole without a message.
    KEY_IGNORED,
    // Only for the fallback: a key not in the table is recorded as "Unexpected" and skipped whole.
    KEY_UNKNOWN,
};

// How a fallback statement of the wrong form is reported. Statements of the table's own keys always
// get the shared wording: a "Malformed" error of the parser naming the offending token, logged with
// the parser's other errors (file and line) by CParser::LogErrors.
struct SKeyWording {
    enum EKind : uint8_t {
        // The shared wording.
        TOKEN,
        // A "Malformed" error of the parser naming the key (the name of a definition without a block).
        KEY,
        // A log line at once, "Malformed <noun> '<key>' in file <file> : <line>" under the source name:
        // the older wording of the map's readers of named definitions.
        NAMED,
    };
    EKind m_kind = TOKEN;
    const char* m_source = nullptr;
    const char* m_noun = nullptr;
};
inline SKeyWording KeyWording() { return {SKeyWording::KEY, nullptr, nullptr}; }
inline SKeyWording NamedWording(const char* source, const char* noun) {
    return {SKeyWording::NAMED, source, noun};
}

// The slow paths of CKeyTable, in keytable.cpp.
namespace keytable {
// True when the statement's key equals the text.
bool IsKeyText(const CParser& parser, const char* text);
// Reports a statement whose value has not the form in the wording and skips the value whole.
void ReportWrongForm(CParser& parser, const SKeyWording& wording);
}  // namespace keytable

// A reader's keys as a static table of rows: key (a keyword id, or a text for words that are no
// keyword), expected form and handler (a function or captureless lambda taking (T&, CParser&), or a
// member function of T taking (CParser&)). A statement is found by a flat lookup by keyword id (text
// keys are compared only when no id matches); its form is checked before the handler runs, so that
// handlers only read. Unknown keys go to the fallback row, by default recorded as "Unexpected" and
// skipped whole. Building the table allocates; reading through it does not.
//
// A record read through CPersistent keeps its table in ReadField, where lambdas may use its members:
//     void CRecord::ReadField(CParser& parser, int keyId) {
//         static const CKeyTable<CRecord> KEYS(
//             {{TOKEN_SIZE, KEY_VALUE, [](CRecord& r, CParser& p) { p.ReadInt(r.m_size); }},
//              {TOKEN_COLOR, KEY_BLOCK, &CRecord::ReadColor},
//              {TOKEN_OLD_KEY, KEY_IGNORED}},
//             {KEY_ANY, [](CRecord& r, CParser& p) { r.CBase::ReadField(p, p.GetKeyId()); }});
//         KEYS.Dispatch(*this, parser, keyId);
//     }
// CPersistent::Read runs the statement loop and logs the block's errors; a record with many keys (the
// save record) does the same, its table a static local of its ReadField, handlers that read a nested
// object calling its Read (KEY_BLOCK), and its base class's ReadField as the fallback. Handlers find
// the key id in the parser (GetKeyId), so one handler may serve several keys. A reader that is no
// CPersistent runs the loop itself with ReadBlock (a block whose "{" was consumed) or ReadFile (the
// top level of a whole file, errors logged after every statement).
template <class T>
class CKeyTable {
public:
    typedef void (*Function)(T& target, CParser& parser);
    typedef void (T::*Member)(CParser& parser);

    // One key: a keyword id or a text, its form and its handler.
    struct SRow {
        // The fallback that reports unknown keys.
        SRow() = default;
        // A fallback without handler: KEY_IGNORED (unknown keys skipped silently) or KEY_UNKNOWN.
        SRow(EKeyForm form) : m_form(form) {}
        // A fallback with a handler.
        SRow(EKeyForm form, Function function) : m_form(form), m_function(function) {}
        SRow(EKeyForm form, Member member) : m_form(form), m_member(member) {}
        // A key that is passed over (KEY_IGNORED).
        SRow(int keyId, EKeyForm form) : m_keyId(keyId), m_form(form) {}
        SRow(const char* text, EKeyForm form) : m_text(text), m_form(form) {}
        // A key with its handler.
        SRow(int keyId, EKeyForm form, Function function)
            : m_keyId(keyId), m_form(form), m_function(function) {}
        SRow(int keyId, EKeyForm form, Member member) : m_keyId(keyId), m_form(form), m_member(member) {}
        SRow(const char* text, EKeyForm form, Function function)
            : m_text(text), m_form(form), m_function(function) {}
        SRow(const char* text, EKeyForm form, Member member) : m_text(text), m_form(form), m_member(member) {}

        int m_keyId = -1;
        const char* m_text = nullptr;
        EKeyForm m_form = KEY_UNKNOWN;
        Function m_function = nullptr;
        Member m_member = nullptr;
    };

    // The table of the rows; keys not among them go to the fallback, whose wrong forms are reported in
    // the wording given.
    explicit CKeyTable(std::initializer_list<SRow> rows, SRow fallback = SRow(),
                       SKeyWording wording = SKeyWording())
        : CKeyTable(std::vector<SRow>(rows), fallback, wording) {}
    // The same for rows made at run time (keys taken from another table).
    explicit CKeyTable(std::vector<SRow> rows, SRow fallback = SRow(), SKeyWording wording = SKeyWording())
        : m_rows(std::move(rows)), m_fallback(fallback), m_wording(wording) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const SRow& row = m_rows[i];
            if (row.m_text) {
                m_textRows.push_back(static_cast<uint16_t>(i));
                continue;
            }
            if (row.m_keyId < 0) continue;
            const size_t id = static_cast<size_t>(row.m_keyId);
            if (id >= m_byId.size()) m_byId.resize(id + 1, NO_ROW);
            // The first row of a key wins, as the first case of a switch would.
            if (m_byId[id] == NO_ROW) m_byId[id] = static_cast<uint16_t>(i);
        }
    }

    // Handles the statement the parser has just read (key id keyId): finds its row, checks the form,
    // runs the handler; unknown keys and wrong forms are reported and skipped whole.
    void Dispatch(T& target, CParser& parser, int keyId) const {
        const SRow* row = Find(parser, keyId);
        const bool fallback = row == nullptr;
        if (fallback) row = &m_fallback;
        switch (row->m_form) {
            case KEY_UNKNOWN:
                parser.ReportUnexpected();
                return;
            case KEY_IGNORED:
                parser.SkipValue();
                return;
            case KEY_ANY:
                break;
            case KEY_VALUE:
                if (parser.IsValueBlock()) {
                    keytable::ReportWrongForm(parser, fallback ? m_wording : SKeyWording());
                    return;
                }
                break;
            default:
                if (!parser.IsBlockStatement()) {
                    keytable::ReportWrongForm(parser, fallback ? m_wording : SKeyWording());
                    return;
                }
                if (row->m_form == KEY_LIST) {
                    while (parser.NextListValue()) Call(*row, target, parser);
                    return;
                }
                break;
        }
        Call(*row, target, parser);
    }
    void Dispatch(T& target, CParser& parser) const { Dispatch(target, parser, parser.GetKeyId()); }

    // Reads and dispatches the statements of the block whose "{" was just consumed, up to and
    // including its "}" (or the end of the input). Errors stay pending in the parser.
    void ReadBlock(T& target, CParser& parser) const {
        while (!parser.AtBlockEnd()) {
            parser.Next();
            Dispatch(target, parser, parser.GetKeyId());
        }
        parser.ConsumeBlockEnd();
    }
    // Reads and dispatches the top-level statements of a whole file; a "}" without "{" is recorded as
    // "Unexpected". The parser's errors are logged under `source` after every statement.
    void ReadFile(T& target, CParser& parser, const char* source) const {
        while (parser.NextTopLevelStatement()) {
            Dispatch(target, parser, parser.GetKeyId());
            if (!parser.IsOk()) parser.LogErrors(source, __LINE__);
        }
        if (!parser.IsOk()) parser.LogErrors(source, __LINE__);
    }

private:
    static constexpr uint16_t NO_ROW = 0xFFFF;

    const SRow* Find(const CParser& parser, int keyId) const {
        if (keyId >= 0 && static_cast<size_t>(keyId) < m_byId.size()) {
            const uint16_t index = m_byId[static_cast<size_t>(keyId)];
            if (index != NO_ROW) return &m_rows[index];
        }
        for (uint16_t index : m_textRows) {
            if (keytable::IsKeyText(parser, m_rows[index].m_text)) return &m_rows[index];
        }
        return nullptr;
    }

    static void Call(const SRow& row, T& target, CParser& parser) {
        if (row.m_function) {
            row.m_function(target, parser);
        } else if (row.m_member) {
            (target.*row.m_member)(parser);
        } else {
            parser.SkipValue();
        }
    }

    std::vector<SRow> m_rows;
    // Row index per keyword id (NO_ROW where none), and the rows with text keys.
    std::vector<uint16_t> m_byId;
    std::vector<uint16_t> m_textRows;
    SRow m_fallback;
    SKeyWording m_wording;
};
