// CRegion: a named group of province ids with a map colour, read from the region file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"

class CParser;

// A region: its key, its localised name, the ids of its provinces in file order and the colour the map
// views draw it in. A province may lie in any number of regions.
class CRegion : public CDefinitionReader {
public:
    // An empty region with the key, its localised name and opaque white.
    explicit CRegion(const std::string& key);
    ~CRegion() override;

    // `provinces`: a braced list of province ids appended in order; every other key is ignored.
    void ReadField(CParser& parser, int keyId) override;
    // Does nothing.
    void PostRead() override;
    // A copy of the localised name.
    virtual std::string GetName() const;
    // A copy of the key.
    virtual std::string GetKey() const;

    // The province ids in file order.
    const CList<int32_t>& GetProvinces() const { return m_provinces; }
    const std::string& GetKeyRef() const { return m_key; }
    // The region's map colour: opaque white until the map gives the region one.
    const CColor& GetColor() const { return m_color; }
    // Sets the colour (red, green, blue, alpha 0..1).
    void SetColor(const CColor& color) { m_color = color; }

    // Reads a whole region file: one region per statement (key = { provinces = { id ... } }), appended
    // to `regions` (which owns them), each logged with its running number in "Setup".
    static void ReadFile(CParser& parser, std::vector<CRegion*>& regions);
    // The same for the file at the path (raises CFileException when it cannot be opened).
    static void ReadFile(const std::string& path, std::vector<CRegion*>& regions);
    // The regions of every province id 0 .. provinceCount - 1: each region in order is appended to the
    // list of every id it lists (twice when it lists the id twice). Ids outside the range are logged
    // and skipped.
    static std::vector<std::vector<CRegion*>> AssignToProvinces(const std::vector<CRegion*>& regions,
                                                                int32_t provinceCount);
    // The first region, in list order, whose key equals the text exactly, or null.
    static CRegion* Find(const std::vector<CRegion*>& regions, const std::string& key);

private:
    CList<int32_t> m_provinces;
    std::string m_key;
    std::string m_name;
    CColor m_color;
};
