// CSceneObject: the base of everything drawable, a node of an intrusive tree with local and world matrices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/matrix44.h"

class CCamera;
class CFontTypeBase;
class CGfxType;
class CGraphics;
class CMeshMaterial;
class CPoint;
struct CVector2;
struct CVector3;
namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

// A width and height in pixels, as 2D nodes and their types report their size.
struct SPixelSize {
    int16_t width = 0;
    int16_t height = 0;
};

// A node of a tree of scene objects: name, colour, shown and in-view flags, local and world matrices, links
// to its parent, first and last child and siblings, an owner and an id. A new object is hidden, in view,
// white, with identity matrices, no links, id -1 and frame -1. A node does not own its children: deleting it
// clears their parent link and leaves them alive and linked to one another. The virtual operations below are
// the one interface every drawable class overrides in part; the base answers "nothing" for most of them.
class CSceneObject {
public:
    CSceneObject();
    CSceneObject(const CSceneObject&) = delete;
    CSceneObject& operator=(const CSceneObject&) = delete;

    // A label shown for the object; the base answers an empty string.
    virtual const std::string& GetLabel() const;
    virtual void SetExtraValue(int32_t value);
    // The pixel position of a 2D node taken from its local matrix; the base writes 0, 0.
    virtual void GetLocalPixelPosition(CPoint& out) const;
    // Places a 2D node at a pixel position through its world matrix; the base does nothing.
    virtual void SetWorldPixelPosition(const CPoint& position);
    virtual void BeforeDraw();
    virtual const std::string& GetLabel2() const;
    // Called on every shown 2D node before the 2D walk lists it.
    virtual void PrepareDraw();
    // Unlinks the node and clears the parent link of each child.
    virtual ~CSceneObject();
    // Draws the object with the world matrix, the time and two values; the base draws nothing.
    virtual void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                      float time, int32_t a, int32_t b);
    virtual void DrawImmediate(int32_t a, int32_t b);
    // The sub-meshes the renderer draws sorted by effect, or null.
    virtual std::vector<CMeshMaterial*>* GetMeshList();
    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const;
    virtual void SetOwner(void* owner);
    virtual void* GetOwner() const;
    virtual void SetId(int32_t id);
    virtual int32_t GetId() const;
    // Hit test: a 2D node takes the screen point (x, y), a 3D instance the view matrix and the ray (vx, vy,
    // vz) with a value and a mode. Answers the hit (1.0 or a distance), 0.0 or -1.0 for none; the base -1.0.
    virtual float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz,
                            int32_t value, int32_t mode);
    virtual void SetTime(float time);
    virtual float GetTime() const;
    virtual void SetValue(int32_t value);
    virtual void SetFrame(int16_t frame);
    virtual int32_t GetFrame() const;
    virtual int32_t GetValue() const;
    virtual void Update();
    // Unlinks the node and appends it as the parent's last child; returns the parent.
    virtual CSceneObject* AttachTo(CSceneObject* parent);
    // Unlinks the node and makes it the parent's first child; returns the parent.
    virtual CSceneObject* AttachFirst(CSceneObject* parent);
    // Puts the node right after the sibling, under the sibling's parent, without unlinking it first (callers
    // unlink it); returns the sibling.
    virtual CSceneObject* InsertAfter(CSceneObject* sibling);
    // Takes the node out of its parent's child list and its sibling chain; its own children stay. True.
    virtual bool Unlink();
    virtual void Translate(const CVector3& v);
    virtual void SetAuxiliary(uint32_t value);
    virtual void Rotate(float aboutX, float aboutY, float aboutZ);
    virtual void SetRotationX(float angle);
    virtual void SetRotationY(float angle);
    virtual void SetRotationZ(float angle);
    virtual void SetScale(float scale);
    virtual float GetScale() const;
    virtual void SetLocalMatrix(const CMatrix44& matrix);
    virtual void SetTransform(float aboutX, float aboutY, float aboutZ, const CVector3& v);
    virtual void MultiplyLocal(const CMatrix44& matrix);
    // A node with a parent: world = local x parent's world, then the same for every descendant, depth first.
    // A node without a parent keeps its world matrix and its subtree is not visited.
    virtual void UpdateWorldMatrix();
    virtual void SetAuxiliaryFloat(float value);
    virtual float GetAuxiliaryFloat() const;
    virtual void Advance(float timeStep);
    virtual platform::CRenderEffect* GetEffect() const;
    virtual bool SetText(const std::string& text);
    virtual const std::string& GetText() const;
    virtual void SetPosition(const CPoint& position);
    virtual void Move(float dx, float dy);
    virtual void GetPosition(CVector2& out) const;
    virtual void GetSize(SPixelSize& out) const;
    // Calls GetSize; returns out.
    virtual SPixelSize& QuerySize(SPixelSize& out) const;
    virtual void SetClipRightBottom(int32_t right, int32_t bottom);
    virtual void SetClipLeftTop(int32_t left, int32_t top);
    virtual void SetTextWithFont(int32_t ignored, const std::string& text, CFontTypeBase* font,
                                 int32_t value);
    virtual void RenderTextBox(CGraphics* graphics, const std::string& text, const std::string& fontName,
                               const std::string& backgroundName, int32_t width, int32_t height,
                               int32_t borderX, int32_t borderY, int32_t format, bool fixedBox);
    virtual void SetTextBox(const std::string& text, const std::string& fontName,
                            const std::string& backgroundName, int32_t width, int32_t height, int32_t borderX,
                            int32_t borderY, int32_t format, bool fixedBox);
    virtual void PushTransform();
    virtual void SetSource(void* source);
    virtual void StartAnimation(int32_t value);
    virtual void SetEffect(platform::CRenderEffect* effect);
    // Stores the mode and the colour, then marks the object translucent when the alpha is below 1.
    virtual void SetColor(const CColor& color, uint8_t mode);
    virtual const CColor& GetColor(uint8_t mode) const;
    virtual uint8_t GetColorMode() const;
    // The corners of the object's box as four floats; the base writes zeros. Returns out.
    virtual float* GetBoxMax(float out[4]) const;
    virtual float* GetBoxMin(float out[4]) const;
    virtual bool SetAnimation(const std::string& name, int32_t value);
    virtual bool IsTranslucent() const;
    virtual void SetTranslucent(bool translucent);
    virtual void SetNoDepthTest(bool noDepthTest);
    virtual bool HasNoDepthTest() const;
    // Shown and in view.
    virtual bool IsDrawable() const;
    // Whether the camera sees the object; the base answers the in-view flag.
    virtual bool CheckInView(const CCamera* camera);
    // The per-frame culling result written by the owner of a scene.
    virtual void SetInView(bool inView);
    // The base writes the identity; returns out.
    virtual CMatrix44& GetExtraMatrix(CMatrix44& out, int32_t value) const;
    virtual int32_t GetExtraIndex() const;
    // The 2D walk descends into a node's children only while it answers true.
    virtual bool GetStateFlag() const;
    virtual uint32_t GetUserData() const;
    virtual uint32_t GetUserData2() const;
    // True when the object queued itself for batched drawing instead of the scene's queue.
    virtual bool QueueForBatch();
    // True when the 3D pass should select the material technique named by GetLabel2.
    virtual bool UsesNamedTechnique() const;
    // The graphical type the object was made from, null for none; the GUI draw list takes its effect and
    // technique from it when the object names none.
    virtual CGfxType* GetGfxType() const;

    // Stores one link without touching any other node.
    void SetPrev(CSceneObject* prev) { m_prev = prev; }
    void SetNext(CSceneObject* next) { m_next = next; }
    void SetFirstChild(CSceneObject* child) { m_firstChild = child; }
    // Calls the virtual Unlink.
    void UnlinkNode() { Unlink(); }
    // Puts the node (unlinked by the caller) right before the sibling, under the sibling's parent; when the
    // sibling was its parent's first child, the node becomes the first child. Returns the sibling.
    CSceneObject* InsertBefore(CSceneObject* sibling);

    CSceneObject* GetParent() const { return m_parent; }
    CSceneObject* GetFirstChild() const { return m_firstChild; }
    CSceneObject* GetLastChild() const { return m_lastChild; }
    CSceneObject* GetNext() const { return m_next; }
    CSceneObject* GetPrev() const { return m_prev; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const CMatrix44& GetLocalMatrix() const { return m_local; }
    const CMatrix44& GetWorldMatrix() const { return m_world; }
    void SetWorldMatrix(const CMatrix44& matrix) { m_world = matrix; }
    bool IsInView() const { return m_inView; }
    bool GetCatch() const { return m_catch; }
    void SetCatch(bool catchAlways) { m_catch = catchAlways; }
    bool GetClip() const { return m_clip; }
    void SetClip(bool clip) { m_clip = clip; }
    void SetUserData(uint32_t value) { m_userData = value; }

    // Number of scene objects alive in the process.
    static int32_t GetLiveCount();

    // world = local x parent's world for every descendant of this node, depth first; this node's own world
    // matrix is left as it is (a scene sets its root's first).
    void UpdateDescendantWorldMatrices();

protected:
    std::string m_name;
    uint32_t m_userData = 0;
    bool m_catch = false;
    bool m_shown = false;
    platform::CRenderEffect* m_effect = nullptr;
    CColor m_color;
    uint8_t m_colorMode = 1;
    bool m_inView = true;
    int16_t m_frame = -1;
    CMatrix44 m_local;
    CMatrix44 m_world;
    CSceneObject* m_prev = nullptr;
    CSceneObject* m_next = nullptr;
    CSceneObject* m_firstChild = nullptr;
    CSceneObject* m_lastChild = nullptr;
    CSceneObject* m_parent = nullptr;
    void* m_owner = nullptr;
    int32_t m_id = -1;
    bool m_clip = false;
};
