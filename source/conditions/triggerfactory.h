// CTriggerFactory: the table of every condition keyword with its reading form and class, and the reading
// of one statement of a condition block.
#pragma once

#include <cstddef>
#include <cstdint>

class CParser;
class CTrigger;

// The condition keywords. Each keyword has a reading form and, once its class is built, a maker; a keyword
// without a maker reads like a key that is no keyword (logged and skipped).
class CTriggerFactory {
public:
    // How the value of a keyword's statement reaches the new condition.
    enum EForm : uint8_t {
        FORM_BLOCK,     // a braced block: the condition's Read (children, or the class's own sub-keys)
        FORM_VALUE,     // a plain value: the condition's SetValue
        FORM_RELIGION,  // a religion name, handed to SetValue as an integer token of its index
        FORM_TROOP,     // SetValue receives the key itself; the value is the troop share
    };
    // Makes a new condition of a keyword's class.
    typedef CTrigger* (*Maker)();
    struct SKeyword {
        int32_t m_keyId;
        EForm m_form;
        Maker m_make;
    };

    // The keyword's entry; null when the key is no condition keyword.
    static const SKeyword* Find(int keyId);
    // Number of condition keywords (183).
    static size_t GetKeywordCount();
    // The entry at the position (0 .. GetKeywordCount() - 1), in token id order.
    static const SKeyword& GetKeyword(size_t index);
    // Gives a keyword its maker (a keyword family built apart, or a test double) and answers the one it
    // had; does nothing (null) for a key that is no condition keyword.
    static Maker SetMaker(int keyId, Maker make);

    // Reads the statement the parser holds (its key has the token id keyId) into a new child of parent:
    // a condition keyword makes its class, any other key that names a scope makes a CScopeTrigger. An
    // unknown key or a value of the wrong form is logged with the file and line, and its whole value is
    // skipped; nothing is created then.
    static void ReadCondition(CTrigger& parent, CParser& parser, int keyId);
};
