// CGraphics: the pickable 3D objects, pickers and pick targets, and the hit list built from them.
#include <algorithm>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/viewport.h"

namespace {

// Hits nearer than this are the camera's own near geometry and do not count.
const float MIN_PICK_DISTANCE = 1.0f;
const float NO_PICK_DISTANCE = 100000.0f;

}  // namespace

void CGraphics::AddPickableObject(CSceneObject* object, CPickReceiver* receiver) {
    m_pickableObjects.push_back(SPickEntry{receiver, object});
}

void CGraphics::RemovePickableObject(CSceneObject* object, CPickReceiver* receiver) {
    const auto found =
        std::find(m_pickableObjects.begin(), m_pickableObjects.end(), SPickEntry{receiver, object});
    if (found != m_pickableObjects.end()) m_pickableObjects.erase(found);
}

void CGraphics::RemovePicker(CPicker* picker) {
    const auto found = std::find(m_pickers.begin(), m_pickers.end(), picker);
    if (found != m_pickers.end()) m_pickers.erase(found);
}

void CGraphics::AddPickTarget(CSceneObject* object, CPickReceiver* receiver) {
    m_pickTargets.push_back(SPickEntry{receiver, object});
}

void CGraphics::InsertPickTarget(CSceneObject* object, CPickReceiver* receiver, CSceneObject* other) {
    const auto found = std::find(m_pickTargets.begin(), m_pickTargets.end(), SPickEntry{receiver, other});
    if (found == m_pickTargets.end()) {
        m_pickTargets.push_back(SPickEntry{receiver, object});
        return;
    }
    m_pickTargets.insert(found + 1, SPickEntry{receiver, object});
}

void CGraphics::RemovePickTarget(CSceneObject* object, CPickReceiver* receiver) {
    const auto found = std::find(m_pickTargets.begin(), m_pickTargets.end(), SPickEntry{receiver, object});
    if (found != m_pickTargets.end()) m_pickTargets.erase(found);
}

void CGraphics::CollectVisibleReceivers(std::vector<CPickReceiver*>& out) const {
    for (const SPickEntry& target : m_pickTargets) {
        if (!target.receiver || !target.receiver->IsReceiverShown()) continue;
        if (std::find(m_drawnVector.rbegin(), m_drawnVector.rend(), target.object) == m_drawnVector.rend())
            continue;
        out.push_back(target.receiver);
    }
}

void CGraphics::PickObjects3D(float x, float y) {
    for (CViewport* viewport : m_viewports) {
        const CCamera& camera = viewport->GetCamera();
        if (!viewport->ContainsPoint(x, y) || !camera.IsShown()) continue;
        const platform::SRenderViewport& rect = viewport->GetRect();
        const CMatrix44& projection = camera.GetProjection();
        const float rx = (2.0f * (x - static_cast<float>(rect.x)) / static_cast<float>(rect.width) - 1.0f) /
                         projection.m[0][0];
        const float ry =
            -((2.0f * (y - static_cast<float>(rect.y)) / static_cast<float>(rect.height) - 1.0f) /
              projection.m[1][1]);
        // Each viewport looks for its own nearest hit: a hit found through one viewport must not be listed
        // again for the next one, nor hide a nearer hit there.
        float best = NO_PICK_DISTANCE;
        const SPickEntry* bestEntry = nullptr;
        if (viewport->IsPickable()) {
            CCamera& viewCamera = viewport->GetCamera();
            for (const SPickEntry& entry : m_pickableObjects) {
                CSceneObject* object = entry.object;
                if (!object->IsShown() || !object->CheckInView(&viewCamera)) continue;
                const float distance =
                    object->Intersect(x, y, camera.GetView(), rx, ry, 1.0f, viewport->IsOrthographic(), 0);
                if (distance > MIN_PICK_DISTANCE && distance < best) {
                    best = distance;
                    bestEntry = &entry;
                }
            }
        }
        if (bestEntry) m_hitList.push_back(*bestEntry);
    }
}

const CGraphics::HitList& CGraphics::BuildHitList(float x, float y) {
    m_hitList.clear();
    for (CSceneObject2D* object : m_deletionQueue) {
        // The last GUI pass may still list it; another object could be made at the same address.
        m_hitVector.erase(std::remove(m_hitVector.begin(), m_hitVector.end(), object), m_hitVector.end());
        m_drawnVector.erase(std::remove(m_drawnVector.begin(), m_drawnVector.end(), object),
                            m_drawnVector.end());
        delete object;
    }
    m_deletionQueue.clear();
    m_hitPoint[0] = x;
    m_hitPoint[1] = y;
    // The last GUI pass tested its nodes at the point of the pick before it. A click that arrives with
    // its move is at another point: the 2D walk of the GUI and the top layer runs again here, drawing
    // nothing, so that the click reaches what is under it and not what was under the cursor before.
    m_hitVector.clear();
    m_drawnVector.clear();
    m_drawList.clear();
    const int32_t walked = m_drawCounts[1];
    CollectDraw2D(CMatrix44(), m_guiRoot);
    CollectDraw2D(CMatrix44(), m_topRoot);
    m_drawCounts[1] = walked;
    m_drawList.clear();

    PickObjects3D(x, y);

    for (CPicker* picker : m_pickers) {
        CPickReceiver* element = picker->GetPickReceiver();
        if (element && element->IsReceiverShown() && picker->AcceptsPoint(x, y))
            m_hitList.push_back(SPickEntry{element, nullptr});
    }

    // Top-most first: the GUI pass drew the hit vector from the bottom up.
    for (auto node = m_hitVector.rbegin(); node != m_hitVector.rend(); ++node) {
        const auto target =
            std::find_if(m_pickTargets.begin(), m_pickTargets.end(), [node](const SPickEntry& e) {
                return e.object == *node && e.receiver && e.receiver->IsReceiverShown();
            });
        if (target != m_pickTargets.end()) m_hitList.push_back(*target);
    }

    int32_t index = 0;
    for (const SPickEntry& entry : m_hitList) {
        if (entry.receiver) entry.receiver->SetHitIndex(index);
        ++index;
    }
    return m_hitList;
}
