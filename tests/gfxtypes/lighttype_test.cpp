// Light types read from a ".gfx" file, the lights they make, and the lights the graphics object keeps.
#include "brennagardlib/gfxtypes/lighttype.h"

#include <memory>

#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/vector3.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

using LightTypeTest = TypeTestGraphics;

// Follows the values the whole way: Read parses them into the type, CreateLight hands them to a
// new light, and GetLight fills the record that is checked. Neighbouring components mostly differ
// (diffuse is 0.9 0.8 0.7 0.5), so a swapped or dropped one shows.
TEST_F(LightTypeTest, EveryKeyReachesTheLightItMakes) {
    CLightType& type = Make<CLightType>();
    Read(type,
         "name = \"sun\" light = \"DirectionalLight\" diffuse = { 0.9 0.8 0.7 0.5 } "
         "specular = { 0.1 0.2 0.3 0.4 } ambient = { 0.2 0.2 0.25 1 } position = { 1 2 3 } "
         "direction = { 0 -1 0.5 } attenuation = { 1 0.5 0.25 } range = 100 falloff = 2 theta = 0.5 "
         "phi = 0.75");
    EXPECT_EQ(type.GetName(), "sun");
    EXPECT_TRUE(Errors().empty());
    // The caller owns the light that CreateLight returns, so the smart pointer deletes it.
    std::unique_ptr<CLight> light(type.CreateLight());
    SRenderLight record;
    light->GetLight(record);
    EXPECT_EQ(record.type, LIGHT_DIRECTIONAL);
    // All four components of a colour, alpha included.
    EXPECT_FLOAT_EQ(record.diffuse.r, 0.9f);
    EXPECT_FLOAT_EQ(record.diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(record.specular.b, 0.3f);
    EXPECT_FLOAT_EQ(record.ambient.b, 0.25f);
    EXPECT_FLOAT_EQ(record.position.z, 3.0f);
    EXPECT_FLOAT_EQ(record.direction.y, -1.0f);
    EXPECT_FLOAT_EQ(record.attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(record.attenuation1, 0.5f);
    EXPECT_FLOAT_EQ(record.attenuation2, 0.25f);
    EXPECT_FLOAT_EQ(record.range, 100.0f);
    EXPECT_FLOAT_EQ(record.falloff, 2.0f);
    EXPECT_FLOAT_EQ(record.theta, 0.5f);
    EXPECT_FLOAT_EQ(record.phi, 0.75f);
    // The light answers for its direction directly too, and must agree with the key: 0.5 is the
    // third value of "direction".
    EXPECT_FLOAT_EQ(light->GetDirection().z, 0.5f);
}

TEST_F(LightTypeTest, TheLightKeyNamesTheKindOfLight) {
    // Each name makes the light it says; no name or an unknown one makes a spot light.
    const struct {
        const char* statement;
        uint32_t kind;
    } cases[] = {{"light = \"PointLight\"", LIGHT_POINT},
                 {"light = \"SpotLight\"", LIGHT_SPOT},
                 {"light = \"DirectionalLight\"", LIGHT_DIRECTIONAL},
                 {"light = \"pointlight\"", LIGHT_SPOT},
                 {"", LIGHT_SPOT}};
    // The fourth case differs from the first only in letter case and still gives a spot light, so
    // the names are matched case-sensitively.
    for (const auto& c : cases) {
        CLightType& type = Make<CLightType>();
        Read(type, std::string("name = \"l\" ") + c.statement);
        std::unique_ptr<CLight> light(type.CreateLight());
        SRenderLight record;
        light->GetLight(record);
        EXPECT_EQ(record.type, c.kind) << c.statement;
        // A type given only a name makes a light whose red diffuse component and range are zero,
        // so nothing is lit by default values.
        if (*c.statement == '\0') {
            EXPECT_EQ(record.diffuse.r, 0.0f);
            EXPECT_EQ(record.range, 0.0f);
        }
    }
}

TEST_F(LightTypeTest, ALightLooksDownFromTheOriginThroughItsBox) {
    CLight light;
    // The view turns -y (the look direction) into +z and +x (up) into +y.
    CVector3 down(0.0f, -1.0f, 0.0f), east(1.0f, 0.0f, 0.0f);
    // These are directions and not points, so the transform for normals is used; each vector is
    // overwritten by its own result.
    Vec3TransformNormal(down, down, light.GetLightView());
    Vec3TransformNormal(east, east, light.GetLightView());
    EXPECT_NEAR(down.z, 1.0f, 1e-6f);
    EXPECT_NEAR(east.y, 1.0f, 1e-6f);
    // The projection maps the box's corners and planes onto the unit cube (depth 0 to 1).
    CVector3 nearCorner(-10.0f, -10.0f, 1.0f), farCorner(10.0f, 10.0f, 50.0f);
    // The box runs from -10 to 10 in x and y and from 1 to 50 in depth. So x = 10 gives 10 / 10 =
    // 1, and depth maps as (z - 1) / 49, which is 0 at z = 1 and 1 at z = 50.
    Vec3TransformCoord(nearCorner, nearCorner, light.GetLightProjection());
    Vec3TransformCoord(farCorner, farCorner, light.GetLightProjection());
    EXPECT_NEAR(nearCorner.x, -1.0f, 1e-6f);
    EXPECT_NEAR(nearCorner.y, -1.0f, 1e-6f);
    EXPECT_NEAR(nearCorner.z, 0.0f, 1e-6f);
    EXPECT_NEAR(farCorner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(farCorner.z, 1.0f, 1e-6f);
}

TEST_F(LightTypeTest, TheGraphicsObjectMakesLightsByTypeNameAndKeepsThem) {
    // Taken by reference before the text is read, so the lookup below sees the types that ReadGfx
    // adds.
    CGfxTypeTables& tables = m_graphics->GetGfxTypes();
    m_graphics->ReadGfx(
        *TextParser("lightTypes = { lightType = { name = \"MapSetLight\" light = \"DirectionalLight\" "
                    "diffuse = { 1 1 1 1 } direction = { 0 -1 0 } } }"));
    ASSERT_NE(tables.FindLightType("MapSetLight"), nullptr);
    CScene scene;
    // With a scene given, the light is added to that scene as well as to the graphics object's own
    // list.
    CLight* light = m_graphics->CreateLight("MapSetLight", &scene);
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(scene.GetLights().size(), 1u);
    EXPECT_EQ(scene.GetLights()[0], light);
    // Without a scene the light still joins the graphics object's list, at its end. That list
    // therefore holds two lights while the scene holds one.
    CLight* unscened = m_graphics->CreateLight("MapSetLight");
    EXPECT_EQ(unscened, m_graphics->GetLights().back());
    EXPECT_EQ(m_graphics->GetLights().size(), 2u);
    // A name no light type has makes nothing and says so.
    m_lines.clear();
    // Failure is a null result and one log line; the count below shows that the scene gains no
    // empty entry.
    EXPECT_EQ(m_graphics->CreateLight("NoSuchLight", &scene), nullptr);
    EXPECT_EQ(LinesWith("Unknown light type: NoSuchLight"), 1);
    EXPECT_EQ(scene.GetLights().size(), 1u);
    // The lights are kept by the graphics object, so the scene drops its pointers to them before
    // it goes out of scope.
    scene.ClearLights();
}

}  // namespace
