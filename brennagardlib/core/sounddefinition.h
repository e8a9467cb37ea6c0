// CSoundDefinition: one sound of "interface\\sound.sfx".
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

// One block of "interface\sound.sfx": a named sound, its wave file and how it plays. Reading a block
// without errors loads the file into the current sound system and registers the name.
class CSoundDefinition : public CDefinitionReader {
public:
    explicit CSoundDefinition(const std::string& name) : m_name(name) {}

    void ReadField(CParser& parser, int keyId) override;
    // Loads and registers the sound under the next id; the id is used even when the load fails.
    void PostRead() override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetFile() const { return m_file; }
    int32_t GetPitch() const { return m_pitch; }
    int32_t GetPan() const { return m_pan; }
    bool HasMultipleVoices() const { return m_multipleVoices; }
    int32_t GetVolume() const { return m_volume; }

protected:
    // Reads the `file` value; this form keeps it as written.
    virtual void ReadFile(CParser& parser);

    std::string m_name;
    std::string m_file;
    int32_t m_pitch = -1;
    int32_t m_pan = 0;
    bool m_multipleVoices = true;
    int32_t m_volume = 100;
};
