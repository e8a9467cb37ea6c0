// CGraphicalMap: the names on the map: province names, the label modes' group labels and their drawing.
#include <cmath>
#include <deque>
#include <limits>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/viewport.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapgrouplabels.h"
#include "source/mapgraphics/mappostprocess.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"

namespace {

// The group labels show from this eye height up (below it the province names do).
constexpr float GROUP_LABEL_HEIGHT = 400.0f;
// A name anchor turned less than this gets a curved name.
constexpr float STRAIGHT_NAME_ROTATION = 0.02f;
// The index of the anchor in a province's icon set whose rotation decides between a curved and a
// straight name.
constexpr int32_t NAME_ANCHOR = 3;
// Counted from the table itself, so added steps are picked up. This needs a true array of float in
// scope; a pointer would give a wrong count.
constexpr int32_t STEP_COUNT = static_cast<int32_t>(sizeof(PROVINCE_NAME_SCALE_STEPS) / sizeof(float));

}  // namespace

SMapNameContext CGraphicalMap::NameContext() const {
    SMapNameContext context;
    context.m_graphics = &m_graphics;
    context.m_map = &m_map;
    context.m_placements = m_placements.get();
    return context;
}

// Sorts the land provinces into curved and straight names, then builds both kinds into the one
// list m_provinceNames.
void CGraphicalMap::BuildProvinceNames() {
    const std::vector<CProvince*>& provinces = m_map.GetProvinces();
    // Entries keep pointers to these strings. A deque leaves its elements in place as it grows,
    // whereas a vector would move them and leave the pointers dangling.
    std::deque<std::string> texts;
    std::vector<CMapNameEntry> curved;
    std::vector<CProvince*> straight;
    for (size_t i = 1; i < provinces.size(); ++i) {
        CProvince* province = provinces[i];
        const CProvinceTemplate* place = province ? province->GetTemplate() : nullptr;
        if (!place || !place->IsLand()) continue;
        const CProvinceMapIcons* icons = GetProvinceIcons(static_cast<int32_t>(i));
        // The turn counts in either direction: 0.01 gives a curved name, -0.5 a straight one. A
        // province without an icon set gets a curved name.
        if (icons && std::fabs(icons->GetAnchorRotation(NAME_ANCHOR)) >= STRAIGHT_NAME_ROTATION) {
            straight.push_back(province);
            continue;
        }
        texts.push_back(province->GetName());
        CMapNameEntry entry;
        entry.m_province = province;
        entry.m_key = province->GetId();
        entry.m_text = &texts.back();
        curved.push_back(entry);
    }
    const SMapNameContext context = NameContext();
    BuildMapNames(context, curved.data(), static_cast<int32_t>(curved.size()), m_mapFont, m_provinceNames,
                  PROVINCE_NAME_SCALE_STEPS, STEP_COUNT);
    // Must follow the curved build, which starts the list afresh; in the reverse order the
    // straight names would be lost.
    BuildStraightNames(context, straight.data(), static_cast<int32_t>(straight.size()), m_mapFont,
                       m_provinceNames);
}

void CGraphicalMap::RebuildRenamedNames() {
    // The flag is cleared before the rebuild, so a rename arriving meanwhile sets it again and the
    // next Update catches it.
    if (m_provinceNamesStale.exchange(false)) BuildProvinceNames();
    if (m_groupLabelsStale.exchange(false)) RefreshMapMode();
}

void CGraphicalMap::ShowSingleProvinceName(int32_t index) {
    const SMapNameContext context = NameContext();
    CProvince* province =
        index >= 1 && index < m_map.GetProvinceCount() ? m_map.GetProvinces()[index] : nullptr;
    if (!province) {
        // Building from no entries empties the list.
        BuildMapNames(context, nullptr, 0, m_mapFont, m_provinceNames, nullptr, 0);
        return;
    }
    const std::string text = province->GetName();
    CMapNameEntry entry;
    entry.m_province = province;
    entry.m_key = province->GetId();
    entry.m_text = &text;
    // Lets a sea province show its name here, although BuildProvinceNames leaves such provinces
    // out.
    entry.m_allowNonLand = province->GetTemplate() && !province->GetTemplate()->IsLand() ? 1 : 0;
    BuildMapNames(context, &entry, 1, m_mapFont, m_provinceNames, PROVINCE_NAME_SCALE_STEPS, STEP_COUNT);
}

// A mode without labels collects no entries, which empties m_groupLabels, and RenderNames then
// falls back to the province names.
void CGraphicalMap::SetMapMode(int32_t mode) {
    if (mode == m_labelMode) return;
    m_labelMode = mode;
    std::vector<CMapNameEntry> entries;
    std::deque<std::string> texts;
    CollectMapGroupLabels(m_map, mode, entries, texts);
    BuildMapNames(NameContext(), entries.data(), static_cast<int32_t>(entries.size()), m_mapFont,
                  m_groupLabels, nullptr, 0);
}

void CGraphicalMap::RefreshMapMode() {
    if (m_labelMode == MAP_LABEL_NONE) return;
    const int32_t mode = m_labelMode;
    // Without this reset SetMapMode would see the mode as current and return before building
    // anything.
    m_labelMode = MAP_LABEL_NONE;
    SetMapMode(mode);
}

void CGraphicalMap::RefreshMapModeIfCurrent(int32_t mode) {
    if (mode != m_labelMode) return;
    m_labelMode = MAP_LABEL_NONE;
    SetMapMode(mode);
}

void CGraphicalMap::RenderNames(const CViewport& view) {
    platform::CRenderEffect* effect = m_postProcess ? m_postProcess->GetMapNameEffect() : nullptr;
    const CCamera& camera = view.GetCamera();
    // The height comes from the map's own camera when one is set, otherwise from the view's.
    const float eyeHeight = m_camera ? m_camera->GetCamera().GetEye().y : camera.GetEye().y;
    if (!m_groupLabels.empty() && eyeHeight >= GROUP_LABEL_HEIGHT) {
        // The largest float as limit means group labels are not cut off by distance.
        DrawMapNames(m_graphics, effect, camera, m_groupLabels, std::numeric_limits<float>::max());
        return;
    }
    const float distance = NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE;
    // The limit is passed squared: a define of 300 arrives as 90000.
    DrawMapNames(m_graphics, effect, camera, m_provinceNames, distance * distance);
}
