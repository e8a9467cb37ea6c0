// CFontTypeBase: the common keys of the font types and the defaults of the font interface.
#include "brennagardlib/gfxtypes/fonttypebase.h"

#include "brennagardlib/script/keytable.h"

// Supplies the keys shared by the font kinds and a neutral answer for each font operation, so a
// kind overrides just what it supports. Keys pass from a derived table to this one and then to
// CDefinitionReader.
CFontTypeBase::CFontTypeBase() = default;
CFontTypeBase::~CFontTypeBase() = default;

void CFontTypeBase::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CFontTypeBase> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](CFontTypeBase& f, CParser& p) { p.ReadString(f.m_name); }},
         {TOKEN_EFFECT, KEY_VALUE, [](CFontTypeBase& f, CParser& p) { p.ReadBool(f.m_effect); }}},
        {KEY_ANY, [](CFontTypeBase& f, CParser& p) { f.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CFontTypeBase::ResetEffectFlag() { m_effect = true; }

// Hands the request's texture back unchanged, so a caller that stores the result keeps what it
// had.
platform::CRenderTexture* CFontTypeBase::RenderToTexture(STextTextureRequest& request) {
    return request.texture;
}
void CFontTypeBase::DrawText3D(const std::string&, int32_t, int32_t, const CVector3&, const CVector3&,
                               const CVector3&, float, float) {}
void CFontTypeBase::DrawText(const STextDrawRequest&) {}
int32_t CFontTypeBase::GetTextHeight(const std::string&) { return 0; }
int32_t CFontTypeBase::MeasureWidth(const char*, int32_t) { return 0; }
int32_t CFontTypeBase::GetLineHeight() const { return 0; }
// Leaves out as it was, unlike WrapToBox, which copies the text whole.
void CFontTypeBase::FitToBox(const std::string&, std::string&, int32_t, int32_t, int32_t, int32_t) {}
void CFontTypeBase::MeasureBox(const std::string&, int32_t, int32_t, int32_t, int32_t, int16_t&, int16_t&) {}
void CFontTypeBase::WrapToBox(const std::string& text, std::string& out, int32_t, int32_t, int32_t, bool,
                              bool) {
    out = text;
}
// Saves nothing: a later GetColor still answers the default colour, and PopColor has nothing to
// undo.
uint32_t CFontTypeBase::PushColor(const CColor& color) { return color.ToArgb(); }
CColor CFontTypeBase::GetColor() const { return CColor(); }
void CFontTypeBase::PopColor() {}
// Goes through the virtual MeasureWidth, so a kind that overrides measuring gets its own width
// here without overriding this too.
int32_t CFontTypeBase::GetCharWidth() { return MeasureWidth("O", 1); }
void CFontTypeBase::OnLostDevice() {}
void CFontTypeBase::OnResetDevice() {}
