// C3DButton: its object, frames, tooltip and placing.
#include "brennagardlib/gui/threedbutton.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontooltip.h"

// Puts a mesh into a scene as a button with one frame per state and a tooltip. The constructor
// builds the tooltip and then the object, which stays null without graphics, so the other methods
// test it before use. UpdateVisual turns the state into a frame through SetObjectFrame and starts
// or stops the tooltip. Close only detaches the object; the destructor destroys it, and m_picking
// keeps the pick target from being removed twice.
C3DButton::C3DButton(C3DButtonType* type, CGraphics* graphics, CGui* gui, CScene* scene)
    : CClickableElement(type, gui),
      m_graphics(graphics),
      m_scene(scene),
      m_position(PackGuiPoint(type->GetX(), type->GetY())) {
    m_tooltip = std::make_unique<CButtonTooltip>(gui, type->GetTooltipBox(), type->GetTooltipText(),
                                                 type->GetDelayedTooltipText(), m_position);
    if (m_graphics) m_object = m_graphics->CreateObject(type->GetMesh(), scene);
    if (m_object) {
        // A button text wins over a texture file; the file is looked at only when the text is
        // empty.
        if (!type->GetButtonText().empty()) {
            m_font = m_graphics->GetFont(type->GetFont());
            m_object->SetTextWithFont(0, type->GetButtonText(), m_font, 2);
        } else if (!type->GetTextureFile().empty()) {
            m_object->SetText(type->GetTextureFile());
        }
        m_graphics->AddPickTarget(m_object, this);
        m_picking = true;
    }
    type->Get3DPosition(m_position3D);
    SetPosition3D(m_position3D[0], m_position3D[1], m_position3D[2]);
    // Set directly, because m_current already starts at 0 and SetObjectFrame(0) would return
    // without touching the object.
    if (m_object) m_object->SetFrame(1);
}

C3DButton::~C3DButton() {
    if (!m_object) return;
    if (m_picking) m_graphics->RemovePickTarget(m_object, this);
    m_graphics->DestroyObject(m_object, m_scene);
}

void C3DButton::Close() {
    if (m_object) {
        m_object->Unlink();
        m_object->Hide();
        if (m_picking) m_graphics->RemovePickTarget(m_object, this);
        m_picking = false;
    }
    m_tooltip->Close();
    m_markedForDeletion = true;
}

void C3DButton::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_object) m_object->Show();
}

void C3DButton::Hide() {
    m_shown = false;
    if (m_object) m_object->Hide();
    m_tooltip->Stop();
}

void C3DButton::SetPosition3D(float x, float y, float z) {
    m_position3D[0] = x;
    m_position3D[1] = y;
    m_position3D[2] = z;
    // Only a CSceneObject3D is moved; for a null or other object the cast gives null and just the
    // stored position changes.
    if (auto* object = dynamic_cast<CSceneObject3D*>(m_object)) object->SetPosition3D(CVector3(x, y, z));
}

void C3DButton::SetPosition(uint32_t position) {
    SetPosition3D(static_cast<float>(GuiPointX(position)), static_cast<float>(GuiPointY(position)), 0.0f);
}

void C3DButton::GetPosition3D(float out[3]) const {
    for (int32_t i = 0; i < 3; ++i) out[i] = m_position3D[i];
}

void C3DButton::SetObjectFrame(int32_t current) {
    if (m_current == current) return;
    m_current = current;
    // Object frames count from 1 while m_current counts from 0: pressed is 1 here and frame 2 on
    // the object.
    if (m_object) m_object->SetFrame(static_cast<int16_t>(current + 1));
}

void C3DButton::UpdateVisual(CMouseDevice* /*input*/) {
    switch (GetState()) {
        case STATE_PRESSED:
            SetObjectFrame(1);
            m_tooltip->Stop();
            break;
        case STATE_OVER:
            SetObjectFrame(2);
            // Called on every update spent in this state, not just on entering it.
            m_tooltip->Rest(m_position);
            break;
        case STATE_DISABLED:
            SetObjectFrame(3);
            m_tooltip->Stop();
            break;
        default:
            SetObjectFrame(0);
            m_tooltip->Stop();
            break;
    }
}
