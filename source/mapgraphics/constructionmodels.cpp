// CGraphicalMap and the provinces' constructions in progress: their map models and progress bars.
#include <ostream>
#include <set>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "source/map/construction.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapmodel.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "constructionmodels";
const char* const MODEL_TYPE = "build";
const char* const BAR_TYPE = "construction_bar";
// The model stands beside the province's place (its castle); the bar over the model.
constexpr float MODEL_SHIFT = 7.0f;
const CVector3 BAR_OFFSET(0.0f, 2.2f, -6.1f);

// Logs once that a type the constructions show is not defined.
void LogMissingType(const char* name) {
    static std::set<std::string> logged;
    if (logged.insert(name).second)
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "No object type " << name << "; constructions show none on the map." << std::endl;
}

}  // namespace

const CGraphicalMap::SConstructionModel* CGraphicalMap::GetConstructionModel(int32_t provinceId) const {
    if (provinceId < 0 || provinceId >= static_cast<int32_t>(m_constructionModels.size())) return nullptr;
    const SConstructionModel& record = m_constructionModels[static_cast<size_t>(provinceId)];
    return record.construction ? &record : nullptr;
}

void CGraphicalMap::ReleaseConstructionModel(SConstructionModel& record) {
    if (record.bar) m_graphics.DestroyObject(record.bar, &m_scenes[0]);
    delete record.model;
    record = SConstructionModel();
}

void CGraphicalMap::UpdateConstructionModels(const CCamera& camera, const CVector3& eye) {
    const int32_t count = m_map.GetProvinceCount();
    if (static_cast<int32_t>(m_constructionModels.size()) < count)
        m_constructionModels.resize(static_cast<size_t>(count));
    for (int32_t id = 1; id < count; ++id) {
        SConstructionModel& record = m_constructionModels[static_cast<size_t>(id)];
        CProvince* province = m_map.GetProvince(id);
        const CConstruction* construction =
            province && province->GetId() == id ? province->GetCastle().GetConstruction() : nullptr;
        if (construction && !construction->IsActive()) construction = nullptr;
        // A finished or replaced construction takes its model with it (the model is looked at here, in
        // the frame, not where the day's passes delete the construction).
        if (record.construction && record.construction != construction) ReleaseConstructionModel(record);
        const CProvinceMapIcons* icons = GetProvinceIcons(id);
        if (!construction || !icons) continue;
        const CVector3& castle = icons->GetSlotPosition(1);
        const float x = castle.x + MODEL_SHIFT, z = castle.z + MODEL_SHIFT;
        const CVector3 place(x, GetTerrainHeight(x, z), z);
        if (!record.construction) {
            record.construction = construction;
            if (m_graphics.FindObjectType(MODEL_TYPE))
                record.model = new CMapModel(MODEL_TYPE, &m_graphics, &m_scenes[0], this);
            else
                LogMissingType(MODEL_TYPE);
            if (m_graphics.FindObjectType(BAR_TYPE))
                record.bar = m_graphics.CreateObject(BAR_TYPE, &m_scenes[0]);
            else
                LogMissingType(BAR_TYPE);
            if (record.model) record.model->Show();
            if (record.bar) record.bar->Show();
            record.place = CVector3(-1.0f, -1.0f, -1.0f);
        }
        // The province's place (the nudge tool, the positions file) and its holder are followed.
        if (record.place.x != place.x || record.place.y != place.y || record.place.z != place.z) {
            record.place = place;
            if (record.model) record.model->OnPlacementChanged(place.x, place.y, place.z);
            if (record.bar) {
                // The bar takes its world matrix from its local one under the scene's root each time it
                // is drawn: both hold its place.
                const CMatrix44 placed = mapicons::PlacedAt(CMatrix44(), place + BAR_OFFSET);
                record.bar->SetLocalMatrix(placed);
                record.bar->SetWorldMatrix(placed);
            }
        }
        const CCharacter* owner = province->GetOwner();
        if (record.model && owner != record.owner) {
            record.owner = owner;
            if (const CLandedTitle* county = province->GetCountyTitle())
                record.model->ShowTitleColors(*county, false);
            record.model->OnProvinceChanged();
        }
        if (record.bar && record.progress != construction->GetProgress()) {
            record.progress = construction->GetProgress();
            record.bar->SetValue(record.progress);
        }
        if (record.model) QueueIcon(record.model->GetInstance(), camera, eye);
        QueueIcon(record.bar, camera, eye);
    }
}
