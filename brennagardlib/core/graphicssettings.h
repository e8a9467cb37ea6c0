// CGraphicsSettings: the "graphics" block of the settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

// The graphics block of "settings.txt", held by value inside the system settings. Until the graphics
// engine gives the block its fields, the block's statements are kept as they were read, in order and
// with their nested blocks, and written back unchanged, so that saving the settings never drops them;
// the resolution and the full-screen flag are read from the kept statements.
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
    // Detects the display adapter: records its video memory and pixel shader version.
    virtual void DetectAdapters();

    // The configured resolution: the "size" block's x and y, else the desktop size; each raised to at
    // least 1024 by 768.
    void GetResolution(int32_t& width, int32_t& height) const;
    // The "fullScreen" flag; on when the block does not set it.
    bool IsFullScreen() const;
    // The adapter's video memory in MB (0 before DetectAdapters).
    int32_t GetVideoMemory() const { return m_videoMemory; }
    // The adapter's pixel shader version, major in the high byte and minor in the low byte of the low 16
    // bits (0x200 is 2.0; 0 before DetectAdapters).
    int32_t GetPixelShaderVersion() const { return m_pixelShaderVersion; }

    // The statements read so far, in order.
    const std::vector<SStatement>& GetStatements() const { return m_statements; }

private:
    // The last top-level statement with this key, or null.
    const SStatement* FindStatement(const std::string& key) const;

    std::vector<SStatement> m_statements;
    int32_t m_videoMemory = 0;
    int32_t m_pixelShaderVersion = 0;
};
