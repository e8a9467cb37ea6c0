#include "brennagardlib/gfxtypes/animatedmodelframe.h"

#include <string>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// Values of a locator matrix.
constexpr size_t MATRIX_VALUES = 16;

}  // namespace

CAnimatedModelFrame::CAnimatedModelFrame() = default;

CAnimatedModelFrame::~CAnimatedModelFrame() = default;

void CAnimatedModelFrame::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_NO_OF_TRIANGLES, m_noOfTriangles);
    writer.WriteInt(TOKEN_NO_OF_VERTICES, m_noOfVertices);
    writer.WriteInt(TOKEN_STANCE, m_stance);
    writer.WriteIntList(TOKEN_INDICES, std::vector<int>(m_indices.begin(), m_indices.end()));
    writer.WriteFloatList(TOKEN_VERTICES, m_vertices);
}

void CAnimatedModelFrame::ReadField(CParser& parser, int keyId) {
    typedef CAnimatedModelFrame F;
    static const CKeyTable<F> KEYS(
        {// An inner block of the frame's own keys, read into this same frame.
         {TOKEN_MRDA, KEY_BLOCK, [](F& f, CParser& p) { f.Read(p); }},
         {TOKEN_STANCE, KEY_VALUE, [](F& f, CParser& p) { p.ReadInt(f.m_stance); }},
         {TOKEN_NO_OF_TRIANGLES, KEY_VALUE, [](F& f, CParser& p) { p.ReadInt(f.m_noOfTriangles); }},
         {TOKEN_NO_OF_VERTICES, KEY_VALUE, [](F& f, CParser& p) { p.ReadInt(f.m_noOfVertices); }},
         // A malformed value is reported and taken as 0, so that the values after it keep their places.
         {TOKEN_INDICES, KEY_LIST,
          [](F& f, CParser& p) {
              uint16_t index = 0;
              if (!p.ReadUShort(index)) index = 0;
              f.m_indices.push_back(index);
          }},
         {TOKEN_VERTICES, KEY_LIST,
          [](F& f, CParser& p) {
              float value = 0.0f;
              if (!p.ReadFloat(value)) value = 0.0f;
              f.m_vertices.push_back(value);
          }},
         {TOKEN_LOCATORNAME, KEY_VALUE, [](F& f, CParser& p) { p.ReadString(f.m_locatorName); }},
         {TOKEN_LOCATORMATRIX, KEY_BLOCK, &F::ReadLocatorMatrix}},
        {KEY_ANY, [](F& f, CParser& p) { f.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CAnimatedModelFrame::ReadLocatorMatrix(CParser& parser) {
    float values[MATRIX_VALUES] = {};
    size_t count = 0;
    while (parser.NextListValue()) {
        float value = 0.0f;
        if (!parser.ReadFloat(value)) value = 0.0f;
        if (count < MATRIX_VALUES) values[count] = value;
        ++count;
    }
    // A short matrix is reported (file and line with the frame's other errors); what it lacks is 0.
    if (count < MATRIX_VALUES) {
        const std::string text = "locatormatrix with " + std::to_string(count) + " of 16 values";
        parser.AddError("Too few values", text);
    }
    CMatrix44& matrix = m_locators[m_locatorName];
    for (size_t i = 0; i < MATRIX_VALUES; ++i) matrix.m[i / 4][i % 4] = values[i];
}
