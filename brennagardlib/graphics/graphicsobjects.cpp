// CGraphics: the lists of 2D objects, the 2D roots, attaching, deferred deletion, 3D objects and viewports.
#include <algorithm>
#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gfxtypes/lighttype.h"
#include "brennagardlib/gfxtypes/textspritetype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/viewport.h"

namespace {

// Makes, links and destroys the sprites, 3D objects, lights and viewports of CGraphics. Creating
// one by type name means finding the type, asking it for an instance and entering the instance
// where it is later freed or drawn. A sprite lives in two structures at once, the tree under
// m_guiRoot or m_topRoot and the flat list m_spriteObjects, so destroying it has to clear both.
// CreateObjectLists must run before sprites are attached, since it makes the roots, and
// DeleteObjectLists frees what the lists and the deletion queue still hold.
const char* const SOURCE = "graphicsobjects";

// The resolution packed as two 16-bit values, width first.
uint32_t PackSize(int32_t width, int32_t height) {
    // 1024x768 becomes 0x03000400: the height 0x300 in the upper half, the width 0x400 in the
    // lower. The masks keep a value over 65535 from spilling into the other half, at the price of
    // its upper bits.
    return (static_cast<uint32_t>(width) & 0xFFFFu) | ((static_cast<uint32_t>(height) & 0xFFFFu) << 16);
}

// Removes one match at most and keeps the order of the rest; a value that is not in the list is no
// error and gives false.
template <typename T>
bool EraseFirst(std::vector<T>& list, const T& value) {
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

// The two roots are not entered in m_spriteObjects and so are deleted by name later, whereas the
// default viewport is in m_viewports and is deleted with that list.
void CGraphics::CreateObjectLists() {
    const uint32_t packed = PackSize(m_width, m_height);
    m_guiRoot = new CSceneObject2D(packed);
    m_guiRoot->SetName("GuiRoot");
    m_topRoot = new CSceneObject2D(packed);
    m_topRoot->SetName("TopRoot");
    m_defaultViewport = new CViewport(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
    m_viewports.push_back(m_defaultViewport);
    // The 2D walk runs every frame: its vectors are reserved once.
    m_drawList.reserve(2048);
    m_hitVector.reserve(2048);
    m_drawnVector.reserve(2048);
}

// DestroySpriteObject takes an object out of m_spriteObjects before it queues it, so the first two
// loops do not delete the same object. The draw, hit and drawn vectors merely borrow their
// pointers and are cleared without deleting.
void CGraphics::DeleteObjectLists() {
    for (CSceneObject2D* object : m_deletionQueue) delete object;
    m_deletionQueue.clear();
    for (CSceneObject2D* object : m_spriteObjects) delete object;
    m_spriteObjects.clear();
    delete m_topRoot;
    delete m_guiRoot;
    m_topRoot = m_guiRoot = nullptr;
    for (CViewport* viewport : m_viewports) delete viewport;
    m_viewports.clear();
    m_defaultViewport = m_currentViewport = nullptr;
    m_drawList.clear();
    m_hitVector.clear();
    m_drawnVector.clear();
    m_hitList.clear();
    for (CLight* light : m_lights) delete light;
    m_lights.clear();
}

CGfxType* CGraphics::FindSpriteType(const std::string& name) const {
    return m_gfxTypes->FindSpriteType(name);
}

CGfxType* CGraphics::FindObjectType(const std::string& name) const {
    return m_gfxTypes->FindObjectType(name);
}

// The sprite goes under the top root if top is set, even when a parent is given; otherwise under
// the parent, or under the GUI root when that is null. The returned pointer stays owned by
// m_spriteObjects, so it is to be given back through DestroySpriteObject and not deleted by the
// caller.
CSceneObject2D* CGraphics::CreateSpriteObject(const std::string& typeName, CSceneObject* parent, bool top,
                                              const std::string& fontName) {
    CGfxType* type = FindSpriteType(typeName);
    CGfx2DType* type2D = type ? type->Get2D() : nullptr;
    CSceneObject2D* object = type2D ? type2D->CreateObject(PackSize(m_width, m_height)) : nullptr;
    // A name the files do not define (or a type without instances) makes nothing: the caller gets null.
    if (!object) {
        // The insert succeeds only for a name not seen before, so each unknown name is logged once
        // however often it is asked for.
        if (m_unknownLogged.insert(typeName).second)
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Unknown sprite type: " << typeName << std::endl;
        return nullptr;
    }
    // A type of a load phase that is not loaded has no effect to draw with; its instances stay blank
    // until the phase loads. Said once per type: screens make such sprites again and again.
    if (!type->IsLoaded() && m_notLoadedLogged.insert(typeName).second)
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Sprite type " << typeName << " of load phase " << type->GetLoadType()
            << " is used while its phase is not loaded: it is not drawn until the phase loads." << std::endl;
    m_spriteObjects.push_back(object);
    if (!fontName.empty())
        object->RenderTextBox(this, std::string(), fontName, std::string(), m_width, m_height, 0, 0, 2, true);
    if (top) {
        object->AttachTo(m_topRoot);
    } else {
        object->AttachTo(parent ? parent : m_guiRoot);
    }
    return object;
}

// A name without a type gets a text sprite type registered under it, so the lookup in
// CreateSpriteObject then succeeds and later calls with the same name reuse that type.
CSceneObject2D* CGraphics::CreateSpriteObjectByName(const std::string& typeName, CSceneObject* parent,
                                                    bool top, const std::string& fontName) {
    if (FindSpriteType(typeName) == nullptr) {
        CGfxType* made =
            m_gfxTypes->GetSpriteTypes().Register(std::make_unique<CTextSpriteType>(typeName, this));
        // The type is given its own load type as the phase, so the two match here whatever phase
        // is being loaded.
        made->LoadIfPhase(*this, made->GetLoadType());
    }
    return CreateSpriteObject(typeName, parent, top, fontName);
}

// The object is entered in no list of CGraphics: without a scene the returned pointer is the only
// hold on it, and DestroyObject is what deletes it.
CSceneObject* CGraphics::CreateObject(const std::string& typeName, CScene* scene) {
    CGfxType* type = FindObjectType(typeName);
    CGfxObjectType* type3D = type ? type->Get3D() : nullptr;
    CSceneObject* object = type3D ? type3D->CreateObject() : nullptr;
    if (!object) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Unknown object type: " << typeName << std::endl;
        return nullptr;
    }
    if (scene) scene->Add(object);
    return object;
}

CLight* CGraphics::CreateLight(const std::string& typeName, CScene* scene) {
    // Only the light types table makes lights: an object type of the same name is no light.
    auto* type = dynamic_cast<CLightType*>(m_gfxTypes->FindLightType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Unknown light type: " << typeName << std::endl;
        return nullptr;
    }
    CLight* light = type->CreateLight();
    // m_lights owns the light and DeleteObjectLists deletes it, also when no scene was given.
    m_lights.push_back(light);
    if (scene) scene->AddLight(light);
    return light;
}

// Hands the object over to the list, which deletes it at the end. It must not be listed already:
// DestroySpriteObject takes out a single entry, and a second one would be left pointing at a
// deleted object.
void CGraphics::AddSpriteObject(CSceneObject2D* object) { m_spriteObjects.push_back(object); }

// Compares addresses and never reads the object, so it can be asked about a pointer whose object
// may be gone.
bool CGraphics::IsListed(const CSceneObject2D* object) const {
    return std::find(m_spriteObjects.begin(), m_spriteObjects.end(), object) != m_spriteObjects.end();
}

void CGraphics::AttachToGuiRoot(CSceneObject* object) { object->AttachTo(m_guiRoot); }

void CGraphics::AttachToTopRoot(CSceneObject* object) {
    object->Unlink();
    object->AttachTo(m_topRoot);
}

void CGraphics::AttachObject(CSceneObject* object, CSceneObject* parent) {
    object->Unlink();
    object->AttachTo(parent ? parent : m_guiRoot);
}

// With children A, B, C under the GUI root and a null reference the result is A, object, B, C;
// with A alone the object is attached behind it; with no children it becomes the first child.
void CGraphics::InsertBefore(CSceneObject* object, CSceneObject* reference) {
    // Taken out before the anchor is looked for, or the object could be found as the second child
    // and be put in front of itself.
    object->Unlink();
    CSceneObject* anchor = reference ? reference : m_guiRoot;
    // A last sibling with children (the GUI root above all) stands for its children: the object goes in
    // front of the second child, or last when there is only one.
    if (!anchor->GetNext() && anchor->GetFirstChild()) {
        CSceneObject* second = anchor->GetFirstChild()->GetNext();
        if (!second) {
            object->AttachTo(anchor);
            return;
        }
        anchor = second;
    }
    // A node with neither parent nor siblings has no chain to join: the object becomes its child.
    if (!anchor->GetParent() && !anchor->GetPrev()) {
        object->AttachTo(anchor);
        return;
    }
    object->InsertBefore(anchor);
}

// With later set the object is hidden and detached now but its memory stays valid, for callers in
// the middle of a walk that still holds the pointer. Null and an object already queued are
// ignored, so asking twice does not delete twice.
void CGraphics::DestroySpriteObject(CSceneObject2D* object, bool later) {
    if (!object) return;
    // Queued once already: it is hidden, detached and out of every list.
    if (std::find(m_deletionQueue.begin(), m_deletionQueue.end(), object) != m_deletionQueue.end()) return;
    object->Hide();
    const auto listed = std::find(m_spriteObjects.begin(), m_spriteObjects.end(), object);
    // The last entry is moved into the gap instead of shifting the rest, so m_spriteObjects keeps
    // no order. If the object is itself the last, it is copied onto itself and then popped.
    if (listed != m_spriteObjects.end()) {
        object->Unlink();
        *listed = m_spriteObjects.back();
        m_spriteObjects.pop_back();
    }
    const auto target = std::find_if(m_pickTargets.begin(), m_pickTargets.end(),
                                     [object](const SPickEntry& entry) { return entry.object == object; });
    if (target != m_pickTargets.end()) m_pickTargets.erase(target);
    if (later) {
        m_deletionQueue.push_back(object);
        return;
    }
    // The template argument is spelled out because the vectors hold CSceneObject pointers while
    // the object is a CSceneObject2D pointer; deduction would find two different types.
    EraseFirst<CSceneObject*>(m_hitVector, object);
    EraseFirst<CSceneObject*>(m_drawnVector, object);
    delete object;
}

// The scene the object says it belongs to goes before the scene passed in, which serves only when
// there is no owner. Leaving the scene and the pick list has to come before the delete, or both
// would keep a dangling pointer.
void CGraphics::DestroyObject(CSceneObject* object, CScene* scene) {
    if (!object) return;
    object->Hide();
    CScene* owner = static_cast<CScene*>(object->GetOwner());
    if (owner) {
        owner->Remove(object);
    } else if (scene) {
        scene->Remove(object);
    }
    const auto entry = std::find_if(m_pickableObjects.begin(), m_pickableObjects.end(),
                                    [object](const SPickEntry& e) { return e.object == object; });
    if (entry != m_pickableObjects.end()) m_pickableObjects.erase(entry);
    delete object;
}

CViewport* CGraphics::CreateViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye,
                                     const CVector3& target, const CVector3& up, int32_t orthographic,
                                     float p1, float p2, float zNear, float zFar, bool pickable) {
    CViewport* viewport = new CViewport(packedPosition, packedSize, eye, target, up, orthographic, p1, p2,
                                        zNear, zFar, pickable);
    // m_viewports owns the viewport from here on, until DestroyViewport or DeleteObjectLists
    // deletes it.
    m_viewports.push_back(viewport);
    return viewport;
}

void CGraphics::DestroyViewport(CViewport* viewport) {
    if (!viewport) return;
    EraseFirst(m_viewports, viewport);
    // Both pointers may name the same viewport as the list entry. ResizeBackBuffer tests
    // m_defaultViewport for null, so the default viewport can be destroyed before a resize.
    if (m_defaultViewport == viewport) m_defaultViewport = nullptr;
    if (m_currentViewport == viewport) m_currentViewport = nullptr;
    delete viewport;
}
