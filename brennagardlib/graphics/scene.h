// CScene: a set of 3D scene objects drawn together through one camera, with a draw queue and lights.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "brennagardlib/graphics/sceneobject3d.h"

class CLight;
namespace platform {
class CRenderDevice;
}  // namespace platform

// Owns the objects added to it and hangs them under its own root node (moving the root moves the whole
// scene). Its owner refills the draw queue every frame with the objects that survived culling; the queue is
// drawn front to back. The lights, which the scene does not own, are set on the device in the order they
// were added. A scene is not copied; destroying it deletes the objects still in it, not the lights.
class CScene {
public:
    // The objects of the scene, ordered by address; holding an object here means the scene owns it.
    using ObjectMap = std::map<CSceneObject*, CSceneObject*>;
    using Queue = std::deque<CSceneObject*>;
    using LightList = std::vector<CLight*>;

    CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;
    // As DeleteAll.
    virtual ~CScene();

    // Unlinks and deletes every object of the map in map order; empties the map and the queue.
    virtual void DeleteAll();
    // Empties the map and the queue; the objects stay children of the root and are not deleted.
    virtual void RemoveAll();
    // The root's world matrix becomes its local matrix, then every descendant gets local x parent's world.
    virtual void Update();
    // Sets the scene as the object's owner, appends it under the root and holds it (adding twice keeps one
    // entry and makes the object the root's last child).
    virtual void Add(CSceneObject* object);
    // Unlinks the object, forgets it and erases its first occurrence in the queue; it is not deleted.
    virtual void Remove(CSceneObject* object);
    virtual const ObjectMap& GetObjects() const { return m_objects; }
    virtual void ClearQueue();
    // Appends the object at the back of the draw queue.
    virtual void Enqueue(CSceneObject* object);
    virtual Queue& GetQueue() { return m_queue; }
    // Sets the shown lights on the device at indices 0, 1, ... in list order and switches each one on; a
    // hidden light switches off the index the next shown light will take; the indices after the last set
    // light up to 7 are switched off. The device has eight lights: a shown light beyond the eighth is not
    // set. Returns the number of lights set.
    virtual int32_t ApplyLights(platform::CRenderDevice* device);
    virtual void AddLight(CLight* light);
    virtual void ClearLights();
    // Notes that the scene changed (nothing reads the note yet).
    virtual void MarkChanged();
    virtual const LightList& GetLights() const { return m_lights; }

    CSceneObject3D& GetRoot() { return m_root; }
    const CSceneObject3D& GetRoot() const { return m_root; }

private:
    ObjectMap m_objects;
    Queue m_queue;
    CSceneObject3D m_root;
    LightList m_lights;
    bool m_changed = false;
};

// The program-wide scene of the GUI's 3D elements.
CScene& GetGuiScene();
