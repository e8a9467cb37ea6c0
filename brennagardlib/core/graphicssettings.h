// CGraphicsSettings: the "graphics" block of the settings file.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

// The graphics block of "settings.txt", held by value inside the system settings. Until the graphics
// engine gives the block its fields, the block's statements are kept as they were read, in order and
// with their nested blocks, and written back unchanged, so that saving the settings never drops them.
class CGraphicsSettings : public CPersistent {
public:
    // One word of a statement: its token type (keyword id or value kind) and its text.
    struct SWord {
        int m_type = 0;
        std::string m_text;
    };
    // One statement of the block: "key=value", "key={ ... }", a bare value or a bare "{ ... }".
    struct SStatement {
        SWord m_key;
        bool m_hasOperator = false;
        bool m_isBlock = false;
        SWord m_value;
        std::vector<SStatement> m_block;
    };

    // An empty block.
    CGraphicsSettings();
    ~CGraphicsSettings() override;
    CGraphicsSettings(const CGraphicsSettings&) = default;
    CGraphicsSettings& operator=(const CGraphicsSettings&) = default;

    // Writes the kept statements in the order they were read.
    void WriteFields(CWriter& writer) const override;
    // Keeps the statement (and the block that is its value) as it was read.
    void ReadField(CParser& parser, int keyId) override;
    // Detects the display adapters; nothing to detect on a machine without a graphics engine.
    virtual void DetectAdapters();

    // The statements read so far, in order.
    const std::vector<SStatement>& GetStatements() const { return m_statements; }

private:
    std::vector<SStatement> m_statements;
};
