// Fuzz target of the ".gui" files: any bytes are read as one interface file into a type registry without
// graphics or GUI (headless), as start-up reads the interface directory, and every type is resolved
// (parents, orientation words, sizes); each registered type must be found under its name. The texts of
// the text kinds are then laid out in a text edit of their box's width in an 8-pixel font and edited
// with a fixed run of keys: no width (0 or 65535 included) may stall the wrap, and the text never
// outgrows the edit's maximum length. The ranges of the scrollbar types snap values from end to end
// without leaving the range. Nothing may crash, loop or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/gui/editboxtype.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/gui/scrollrange.h"
#include "brennagardlib/gui/textboxtype.h"
#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "fuzz/fuzzsupport.h"
#include "tests/support/fixedwidthfont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    CTokenRegistry::EnsureBuilt();
    return 0;
}

namespace {

// Lays the text out at the width and runs a fixed sequence of editing keys over it.
void EditText(CFontTypeBase* font, const std::string& text, int32_t width) {
    std::string clipboard;
    CTextEdit edit(&clipboard, font);
    edit.SetMaxLength(250);
    edit.SetLimits(static_cast<uint16_t>(width), 40);
    edit.SetFreeHeight(false);
    edit.SetText(text);
    Check(static_cast<int32_t>(edit.GetRawText().size()) <= 250);
    const CKeyInput keys[] = {{37, 256}, {36, 256}, {'x', 258}, {35, 256},
                              {8, 258},  {46, 256}, {39, 256},  {13, 258}};
    for (const CKeyInput& key : keys) edit.HandleKey(key);
    edit.SelectLeft();
    edit.Copy();
    edit.Paste();
    edit.MoveWordLeft();
    edit.MoveWordRight();
    Check(static_cast<int32_t>(edit.GetRawText().size()) <= 250);
    (void)edit.GetText();
}

// Snaps values across and beyond the bar type's range: with a step and min not above max, every snapped
// value lies within the range.
void SnapValues(const CScrollbarType& type) {
    const CScrollRange range(CFixedPoint::FromRaw(CScrollbar::ToThousandths(type.GetMinValue())),
                             CFixedPoint::FromRaw(CScrollbar::ToThousandths(type.GetMaxValue())),
                             CFixedPoint::FromRaw(CScrollbar::ToThousandths(type.GetStepSize())));
    const int64_t min = range.GetMin().GetRaw(), max = range.GetMax().GetRaw();
    const int64_t values[] = {INT32_MIN, min - 1, min, (min + max) / 2, max, max + 1, INT32_MAX};
    for (int64_t value : values) {
        if (value < INT32_MIN || value > INT32_MAX) continue;
        const int32_t snapped = range.Snap(static_cast<int32_t>(value));
        if (range.GetStep().GetRaw() > 0 && min <= max) Check(snapped >= min && snapped <= max);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(data, data + size));
    CParser parser(new CTextLexer(new CMemoryFile(bytes, false, CFile::MODE_TEXT, true), true),
                   "UNNAMED_SESSION", true);
    CGuiTypeRegistry registry(nullptr, nullptr);
    registry.ReadFile(parser);
    registry.ResolveAll();
    for (const CGuiTypeBase* type : registry.GetTypes()) {
        Check(registry.Find(type->GetName()) != nullptr);
        (void)type->GetParentName();
        (void)type->GetLuaClick();
    }
    static const std::unique_ptr<CBitmapFont> font = fixedwidthfont::Make();
    for (const CGuiTypeBase* type : registry.GetTypes()) {
        if (const auto* instant = dynamic_cast<const CInstantTextBoxType*>(type)) {
            EditText(font.get(), instant->GetText(), instant->GetMaxWidth());
        } else if (const auto* box = dynamic_cast<const CTextBoxType*>(type)) {
            EditText(font.get(), box->GetText(), box->GetMaxWidth());
        } else if (const auto* edit = dynamic_cast<const CEditBoxType*>(type)) {
            EditText(font.get(), edit->GetText(), edit->GetWidth() - 2 * edit->GetBorderX());
        } else if (const auto* bar = dynamic_cast<const CScrollbarType*>(type)) {
            SnapValues(*bar);
        }
    }
    return 0;
}
