// CScene: ownership of objects, the draw queue, world-matrix updates and the lights.
#include "brennagardlib/graphics/scene.h"

#include <algorithm>

#include "brennagardlib/graphics/light.h"
#include "brennagardlib/platform/renderdevice.h"

CScene::CScene() = default;

CScene::~CScene() { CScene::DeleteAll(); }

void CScene::DeleteAll() {
    // Taken out of the map first, so a destructor that reaches back into the scene finds a consistent map.
    ObjectMap objects;
    objects.swap(m_objects);
    m_queue.clear();
    for (auto& entry : objects) {
        entry.second->Unlink();
        delete entry.second;
    }
}

void CScene::RemoveAll() {
    m_objects.clear();
    m_queue.clear();
}

void CScene::Update() {
    m_root.SetWorldMatrix(m_root.GetLocalMatrix());
    m_root.UpdateDescendantWorldMatrices();
}

void CScene::Add(CSceneObject* object) {
    object->SetOwner(this);
    object->AttachTo(&m_root);
    m_objects[object] = object;
}

void CScene::Remove(CSceneObject* object) {
    object->Unlink();
    m_objects.erase(object);
    const auto queued = std::find(m_queue.begin(), m_queue.end(), object);
    if (queued != m_queue.end()) m_queue.erase(queued);
}

void CScene::ClearQueue() { m_queue.clear(); }

void CScene::Enqueue(CSceneObject* object) { m_queue.push_back(object); }

int32_t CScene::ApplyLights(platform::CRenderDevice* device) {
    uint32_t index = 0;
    for (CLight* light : m_lights) {
        // The device has eight lights: a shown light past them is not set, rather than given an index the
        // device refuses.
        if (index >= platform::kMaxRenderLights) break;
        if (light->IsShown()) {
            platform::SRenderLight record;
            light->GetLight(record);
            device->SetLight(index, record);
            device->LightEnable(index, true);
            ++index;
        } else {
            device->LightEnable(index, false);
        }
    }
    for (uint32_t off = index; off < platform::kMaxRenderLights; ++off) device->LightEnable(off, false);
    return static_cast<int32_t>(index);
}

void CScene::AddLight(CLight* light) { m_lights.push_back(light); }

void CScene::ClearLights() { m_lights.clear(); }

void CScene::MarkChanged() { m_changed = true; }

CScene& GetGuiScene() {
    static CScene scene;
    return scene;
}
