// CFontTypeBase: the base of the font types of the ".gfx" files.
#pragma once

#include <string>

#include "brennagardlib/script/persistent.h"

// The types of the fonts and bitmap fonts tables: a kind (the keyword id that made it), an effect flag
// and a name. The text layout and drawing operations join with the font types themselves. Fonts take no
// part in the load phases and have no reference count.
class CFontTypeBase : public CPersistent {
public:
    CFontTypeBase();
    ~CFontTypeBase() override;

    // Answers name (text) and effect (yes/no); other keys are "Unexpected" and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Resets the effect flag to its default (true).
    virtual void ResetEffectFlag();

    int32_t GetKind() const { return m_typeToken; }
    void SetKind(int32_t kind) { m_typeToken = kind; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool HasEffect() const { return m_effect; }

protected:
    bool m_effect = true;
    std::string m_name;
};
