// The motion and attachment entries of an actor type, read from its ".gfx" block.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

// A motion of the actor type: its name, its file and its playback speed.
class CEMFXAnimationEntry : public CDefinitionReader {
public:
    CEMFXAnimationEntry() = default;
    CEMFXAnimationEntry(const std::string& name, const std::string& file, float speed)
        : m_name(name), m_file(file), m_defaultAnimationTime(speed) {}
    // Keys name, file and defaultAnimationTime; others go to the base.
    void ReadField(CParser& parser, int keyId) override;

    std::string m_name;
    std::string m_file;
    float m_defaultAnimationTime = 1.0f;
};

// A named attachment point of the actor: the node it hangs on and its id (read and kept).
class CEMFXAttachEntry : public CDefinitionReader {
public:
    // Keys name, node and attachId; others go to the base.
    void ReadField(CParser& parser, int keyId) override;

    std::string m_name;
    std::string m_node;
    int32_t m_attachId = 0;
};
