// Flare and gun-smoke types with their instances, arrow types and the particle cloud on the null device:
// reading, the texture groups of the point draw, the device hooks, and the motion modes.
#include "brennagardlib/gfxtypes/flaretype.h"

#include <cmath>
#include <cstring>

#include "brennagardlib/gfxtypes/arrowtype.h"
#include "brennagardlib/gfxtypes/flareobject.h"
#include "brennagardlib/gfxtypes/particletype.h"
#include "brennagardlib/platform/renderresource.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// The time in seconds that flare instances see. Tests move it by hand, so elapsed times are exact
// and don't depend on the speed of the machine.
float g_now = 0.0f;
float TestClock() { return g_now; }

// Copies the bit pattern instead of converting the number. The device keeps a float render state
// such as the point size as raw bits in an integer, so 4.5 is stored as 0x40900000.
float BitsToFloat(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Puts flares on a clock that the test controls and supplies loaded types, particle sets and
// instances in a given mode. Tests of the type fill its buffer and read the recorded draws; tests
// of the instances set positions and velocities by hand, move the clock and look at where the
// particles went.
class FlareTypeTest : public TypeTestGraphics {
protected:
    // The clock starts at 100 rather than 0, so a start time can be set in the past without going
    // negative.
    void SetUp() override {
        TypeTestGraphics::SetUp();
        g_now = 100.0f;
        CFlareObject::SetClock(&TestClock);
    }
    // The clock is shared by the whole class of flare objects and not held per instance, so it has
    // to be put back or it would carry over into later tests.
    void TearDown() override {
        CFlareObject::SetClock(nullptr);
        TypeTestGraphics::TearDown();
    }
    // A flare type of `textures` small textures, loaded.
    CFlareType& Flare(int32_t textures) {
        // Each texture gets a file of its own, so the type holds distinct textures and a draw can
        // be matched to one of them. Two textures give a list of flare0.dds and flare1.dds.
        std::string list;
        for (int32_t i = 0; i < textures; ++i) {
            list += " \"" +
                    WriteArgbDds("flare" + std::to_string(i) + ".dds", 4, 4, [](int, int) { return 255; }) +
                    "\"";
        }
        CFlareType& type = Make<CFlareType>();
        Read(type, "name = \"flare\" textureFile = {" + list + " }");
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // Particle i stands at x = i, so a vertex found in the buffer can be traced back to its
    // particle.
    static std::vector<SFlareParticle> Particles(int32_t count) {
        std::vector<SFlareParticle> particles(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            particles[static_cast<size_t>(i)].position[0] = static_cast<float>(i);
        return particles;
    }
    // The caller owns the instance, while the type stays with the fixture. The mode set here
    // selects the range rule that Advance() applies.
    std::unique_ptr<CFlareObject> Object(CFlareType& type, int32_t mode) {
        std::unique_ptr<CFlareObject> object(static_cast<CFlareObject*>(type.CreateObject()));
        object->SetMode(mode);
        return object;
    }
    // Total size of the textures on the device. Comparing two readings shows whether a reset made
    // textures twice or left some out.
    uint64_t TextureBytes() const {
        SResourceStats stats;
        Device().GetResourceStats(stats);
        return stats.totalBytes[RTYPE_TEXTURE];
    }
};

TEST_F(FlareTypeTest, GunSmokeAndFlareBlocksReadAlike) {
    // The block says nr = 7 but lists two files; the texture count checked below comes from the
    // list.
    const std::string block =
        "name = \"smoke\" nr = 7 textureFile = { \"a.dds\" \"b.dds\" } loadType = \"INGAME\"";
    CFlareType& flare = Make<CFlareType>();
    CFlareType& smoke = Make<CFlareType>();
    Read(flare, block);
    Read(smoke, block);
    // Both keywords lead to the same class and read the same statements. Only the kind, set from
    // outside, tells them apart.
    flare.SetKind(TOKEN_FLARE_TYPE);
    smoke.SetKind(TOKEN_GUN_SMOKE);
    EXPECT_EQ(flare.GetTextureFiles(), smoke.GetTextureFiles());
    EXPECT_EQ(flare.GetTextureFiles(), (std::vector<std::string>{"a.dds", "b.dds"}));
    EXPECT_EQ(smoke.GetTextureCount(), 2);
    EXPECT_EQ(smoke.GetLoadType(), 3);
    EXPECT_NE(flare.GetKind(), smoke.GetKind());
    EXPECT_TRUE(Errors().empty());
    // A second list replaces the first.
    Read(flare, "textureFile = { \"c.dds\" }");
    EXPECT_EQ(flare.GetTextureFiles(), (std::vector<std::string>{"c.dds"}));
    EXPECT_EQ(flare.GetTextureCount(), 1);
}

TEST_F(FlareTypeTest, MoreThanTwentyFiveTexturesKeepTheFirstTwentyFive) {
    CFlareType& type = Flare(30);
    // The count reports the files named in the block, not the textures held, so it can't serve as
    // the bound for GetTexture().
    EXPECT_EQ(type.GetTextureCount(), 30);
    for (int32_t i = 0; i < CFlareType::MAX_TEXTURES; ++i) EXPECT_NE(type.GetTexture(i), nullptr) << i;
    EXPECT_EQ(type.GetTexture(25), nullptr);
    // The five files over the limit give one message together, not one each.
    EXPECT_EQ(LinesWith("only the first 25 are used"), 1);
    // The groups use the 25 textures held.
    const std::vector<SFlareParticle> particles = Particles(50);
    type.FillParticleBuffer(particles);
    // The last argument shifts which texture the first group gets: group 0 takes (0 + 24) % 25 =
    // 24 and group 1 takes 25 % 25 = 0. Fifty particles make 25 groups of two.
    type.DrawParticles(m_graphics->GetDevice(), nullptr, particles, 24);
    ASSERT_EQ(Device().GetDraws().size(), 25u);
    EXPECT_EQ(Device().GetDraws()[0].texture0, type.GetTexture(24));
    EXPECT_EQ(Device().GetDraws()[1].texture0, type.GetTexture(0));
}

TEST_F(FlareTypeTest, PointsAreDrawnInOneGroupPerTexture) {
    CFlareType& type = Flare(3);
    std::vector<SFlareParticle> particles = Particles(10);
    // The point size is one state for the whole draw and is taken from the first particle, as the
    // check on RS_POINTSIZE shows.
    particles[0].size = 4.5f;
    // Without a buffer nothing is drawn.
    type.DrawParticles(m_graphics->GetDevice(), nullptr, particles, 2);
    EXPECT_TRUE(Device().GetDraws().empty());

    type.FillParticleBuffer(particles);
    EXPECT_EQ(type.GetBufferParticleCount(), 10);
    EXPECT_EQ(type.GetBufferCapacity(), 10);
    // These two states are set to known values first, so that the checks after the draw can tell
    // whether it put them back.
    Device().SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    Device().SetRenderState(RS_ZWRITEENABLE, 1);
    type.DrawParticles(m_graphics->GetDevice(), nullptr, particles, 2);
    const std::vector<SRecordedDraw>& draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), 3u);
    // Group i takes texture (i + 2) % 3, which gives 2, 0, 1.
    const int32_t textures[3] = {2, 0, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].type, PT_POINTLIST);
        // Ten particles over three textures give 10 / 3 = 3 per group, starting at vertices 0, 3
        // and 6.
        EXPECT_EQ(draws[i].startVertex, i * 3);
        EXPECT_EQ(draws[i].primitiveCount, 3u);  // the tenth particle is not drawn
        EXPECT_EQ(draws[i].texture0, type.GetTexture(textures[i])) << i;
        EXPECT_EQ(draws[i].stride, CFlareType::POINT_STRIDE);
    }
    // The state holds the float's bits, so it has to be turned back before comparing.
    EXPECT_FLOAT_EQ(BitsToFloat(Device().GetRenderState(RS_POINTSIZE)), 4.5f);
    EXPECT_EQ(Device().GetRenderState(RS_POINTSPRITEENABLE), 0u);
    EXPECT_EQ(Device().GetRenderState(RS_DESTBLEND), BLEND_INVSRCALPHA);  // restored
    EXPECT_EQ(Device().GetRenderState(RS_ZWRITEENABLE), 1u);

    // The buffer's positions; a larger set makes a larger buffer.
    void* data = nullptr;
    type.GetParticleBuffer()->Lock(0, 0, &data, LOCK_READONLY);
    // A vertex is three floats, so index 21 is the x of particle 7.
    EXPECT_FLOAT_EQ(static_cast<float*>(data)[3 * 7], 7.0f);
    type.GetParticleBuffer()->Unlock();
    type.FillParticleBuffer(Particles(40));
    EXPECT_EQ(type.GetBufferCapacity(), 40);
    // A smaller set reuses the larger buffer: the capacity stays at 40 while the count drops to 5.
    // Code that draws must go by the count, as the rest of the buffer holds older points.
    type.FillParticleBuffer(Particles(5));
    EXPECT_EQ(type.GetBufferCapacity(), 40);
    EXPECT_EQ(type.GetBufferParticleCount(), 5);
}

// The group size is a division by the number of textures, so a type without any needs a case of
// its own. All 4 particles go into one group with no texture bound.
TEST_F(FlareTypeTest, TheTypeWithoutTexturesDrawsOneUntexturedGroup) {
    CFlareType& type = Make<CFlareType>();
    Read(type, "name = \"bare\"");
    type.LoadIfPhase(*m_graphics, 0);
    const std::vector<SFlareParticle> particles = Particles(4);
    type.FillParticleBuffer(particles);
    type.DrawParticles(m_graphics->GetDevice(), nullptr, particles, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 4u);
    EXPECT_EQ(Device().GetDraws()[0].texture0, nullptr);
}

TEST_F(FlareTypeTest, ResetThroughHooksAndListenerMakesTexturesOnce) {
    // Read before the types exist, so the growth checked below is known to come from their
    // textures.
    const uint64_t before = TextureBytes();
    CFlareType& type = Flare(3);
    CParticleType& cloud = Make<CParticleType>();
    Read(cloud, "name = \"cloud\" textureFile = \"" +
                    WriteArgbDds("cloud.dds", 4, 4, [](int, int) { return 9; }) + "\"");
    cloud.LoadIfPhase(*m_graphics, 0);
    const uint64_t loaded = TextureBytes();
    EXPECT_GT(loaded, before);
    type.FillParticleBuffer(Particles(6));
    ASSERT_NE(cloud.GetBuffer(), nullptr);

    // The graphics object tells the types through their hooks and again through their listeners.
    for (int round = 0; round < 2; ++round) {
        // The hooks are called by hand here, and the device's own loss and reset follow, so each
        // type hears of both events twice. Releasing or making a texture must therefore do nothing
        // the second time.
        type.OnLostDevice();
        cloud.OnLostDevice();
        Device().LoseDevice();
        for (int frame = 0; frame < 3 && !m_graphics->CheckDevice(); ++frame) {
        }
        ASSERT_FALSE(Device().IsLost()) << round;
        EXPECT_NE(type.GetTexture(0), nullptr) << round;
        // The flare's buffer isn't made again by a reset; it stays null until the next
        // FillParticleBuffer(). The cloud's buffer, in contrast, is back at once.
        EXPECT_EQ(type.GetParticleBuffer(), nullptr) << round;
        EXPECT_NE(cloud.GetBuffer(), nullptr) << round;
        type.OnResetDevice();
        cloud.OnResetDevice();
        // The same total as after loading means no texture was made twice and none is missing.
        EXPECT_EQ(TextureBytes(), loaded) << round;
        // The type holds the only reference. A second creation over the first would show up here
        // or in the byte count.
        EXPECT_EQ(type.GetTexture(2)->GetRefCount(), 1u) << round;
    }
    // An unloaded type is not made again by a reset.
    type.UnloadIfPhase(*m_graphics, 0);
    type.OnLostDevice();
    type.OnResetDevice();
    EXPECT_EQ(type.GetTexture(0), nullptr);
}

TEST_F(FlareTypeTest, ModeOneParksOutOfRangeParticlesUntilTheNextEmit) {
    CFlareType& type = Flare(1);
    std::unique_ptr<CFlareObject> flare = Object(type, 1);
    // An index of -1 adds a new particle instead of restarting an existing one.
    flare->Respawn(-1, 1);
    flare->Respawn(-1, 1);
    ASSERT_EQ(flare->GetParticles().size(), 2u);
    // This refers to an element of the particle vector. Adding particles could move the elements,
    // so both are added before it is taken.
    SFlareParticle& out = flare->GetParticles()[0];
    out.position[0] = 2.1f;
    // New particles have a velocity of their own. With it set to zero, only the positions given
    // here decide which particle is out of range.
    for (float& v : out.velocity) v = 0.0f;
    for (float& v : flare->GetParticles()[1].velocity) v = 0.0f;
    g_now += 0.5f;
    flare->Advance(g_now);
    // A particle out of range isn't removed: it is moved out of sight and its index is collected,
    // so the indices of the other particles stay valid.
    EXPECT_FLOAT_EQ(out.position[1], CFlareObject::PARKED_Y);
    EXPECT_FLOAT_EQ(out.velocity[0], 0.0f);
    EXPECT_EQ(flare->GetRespawnSet(), (std::set<int32_t>{0}));
    flare->Advance(g_now += 0.5f);  // parked particles stay collected once
    EXPECT_EQ(flare->GetRespawnSet().size(), 1u);

    // Emit() restarts the collected particles at the origin and empties the set. The new x
    // velocity lies between -0.3 x 2.2 = -0.66 and 0.7 x 2.2 = 1.54, the upper end excluded.
    flare->Emit();
    EXPECT_TRUE(flare->GetRespawnSet().empty());
    EXPECT_FLOAT_EQ(out.position[0], 0.0f);
    EXPECT_FLOAT_EQ(out.position[1], 0.0f);
    EXPECT_FLOAT_EQ(out.size, 1.0f);
    EXPECT_GE(out.velocity[0], -0.3f * 2.2f);
    EXPECT_LT(out.velocity[0], 0.7f * 2.2f);

    // Other modes leave the collection alone on an emit.
    std::unique_ptr<CFlareObject> smoke = Object(type, 5);
    smoke->Respawn(-1, 5);
    smoke->GetParticles()[0].position[2] = 0.4f;
    // In mode 5 a z of 0.4 is already out of range, so the particle is collected and remains so
    // after the emit.
    smoke->Advance(g_now);
    smoke->Emit();
    EXPECT_EQ(smoke->GetRespawnSet().size(), 1u);
}

TEST_F(FlareTypeTest, RangeRulesOfTheModes) {
    CFlareType& type = Flare(1);
    // Each row gives a mode, its bound, a position, and what Advance() does with it. With both
    // flags false the particle is left alone. In these rows modes 1, 2, 5 and 6 park a particle
    // out of range, while 3 and 4 send it back to the origin at once. In mode 3 an x of 0.6 is too
    // far but -0.6 is not, so that limit works on one side only.
    const struct {
        int32_t mode;
        float bound;
        float position[3];
        bool parked;
        bool atOrigin;
    } cases[] = {
        {1, -10.0f, {0.0f, 0.9f, 0.0f}, true, false},   {1, -10.0f, {1.9f, 0.7f, 0.4f}, false, false},
        {2, 1.0f, {0.0f, 0.0f, -1.5f}, true, false},    {2, 1.0f, {0.5f, 0.5f, 0.5f}, false, false},
        {2, -10.0f, {0.0f, 0.0f, 0.0f}, true, false},   {3, 10.0f, {0.6f, 0.0f, 0.0f}, false, true},
        {3, 10.0f, {-0.6f, 0.0f, 0.0f}, false, false},  {3, -10.0f, {50.0f, 0.0f, 0.0f}, false, false},
        {4, 10.0f, {-0.3f, 0.0f, 0.0f}, false, true},   {4, 10.0f, {0.1f, 9.0f, 0.1f}, false, false},
        {5, -10.0f, {0.0f, -0.31f, 0.0f}, true, false}, {6, -10.0f, {0.29f, 0.0f, 0.0f}, false, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CFlareObject> flare = Object(type, c.mode);
        flare->SetBound(c.bound);
        flare->Respawn(-1, 1);
        SFlareParticle& p = flare->GetParticles()[0];
        // The position replaces the one from the respawn, and the velocity is cleared next, so any
        // change after Advance() comes from the range rule alone.
        std::memcpy(p.position, c.position, sizeof(p.position));
        for (float& v : p.velocity) v = 0.0f;
        flare->Advance(g_now);
        EXPECT_EQ(!flare->GetRespawnSet().empty(), c.parked) << "mode " << c.mode << " x " << c.position[0];
        // Exact comparison works because a return to the origin stores zeros. The row of mode 2
        // that starts at the origin still expects false, since parking changes its y.
        const bool origin = p.position[0] == 0.0f && p.position[1] == 0.0f && p.position[2] == 0.0f;
        EXPECT_EQ(origin, c.atOrigin) << "mode " << c.mode << " x " << c.position[0];
    }
}

TEST_F(FlareTypeTest, ModeFourHidesParticlesPastTheVisibleFraction) {
    CFlareType& type = Flare(2);
    std::unique_ptr<CFlareObject> flare = Object(type, 4);
    // The large bound keeps the range rule away from the particles, so a y of -10000 can only come
    // from the visible fraction.
    flare->SetBound(100.0f);
    flare->SetVisibleFraction(0.5f);
    for (int i = 0; i < 10; ++i) flare->Respawn(-1, 5);
    for (SFlareParticle& p : flare->GetParticles()) p.velocity[0] = 0.0f;
    flare->SetStartTime(g_now - 1.23f);
    flare->Advance(g_now);
    for (int i = 0; i < 10; ++i) {
        // With 10 particles and a fraction of 0.5 the limit is index 5, which is itself still
        // shown; 6 to 9 are hidden.
        EXPECT_EQ(flare->GetParticles()[static_cast<size_t>(i)].position[1] == -10000.0f, i >= 6) << i;
    }
    // The phase counts whole tenths of a second since the start: 1.23 s gives 12.
    EXPECT_EQ(flare->GetTexturePhase(), 12);
}

// Draw() takes the elapsed time from the clock, not from its time argument, which stays at 0
// throughout.
TEST_F(FlareTypeTest, DrawMovesByElapsedTimeAndCyclesTheLifetime) {
    CFlareType& type = Flare(1);
    std::unique_ptr<CFlareObject> flare = Object(type, 5);
    flare->SetLifetime(2.0f);
    flare->Respawn(-1, 5);
    flare->GetParticles()[0].velocity[0] = 0.1f;
    g_now += 0.5f;
    flare->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    // Half a second at 0.1 per second moves the particle by 0.05, and 0.5 of the 2 seconds is an
    // age of 0.25.
    EXPECT_FLOAT_EQ(flare->GetParticles()[0].position[0], 0.05f);
    EXPECT_FLOAT_EQ(flare->GetAgeFraction(), 0.25f);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
    // Past 60 % of the lifetime every particle is collected; past the lifetime they start again.
    g_now += 0.8f;
    // The age is now 1.3 s of 2, a fraction of 0.65.
    flare->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    EXPECT_FLOAT_EQ(flare->GetParticles()[0].position[1], CFlareObject::PARKED_Y);
    EXPECT_EQ(flare->GetRespawnSet().size(), 1u);
    g_now += 1.0f;
    // At 2.3 s the lifetime is over, so this draw brings the particle back from its parked
    // position and empties the set.
    flare->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    EXPECT_TRUE(flare->GetRespawnSet().empty());
    EXPECT_FLOAT_EQ(flare->GetParticles()[0].position[1], 0.0f);
    // The new start time isn't simply the present: it lies up to 1.5 s ahead, so an age computed
    // right after a restart can be negative.
    EXPECT_GE(flare->GetStartTime(), g_now);
    EXPECT_LT(flare->GetStartTime(), g_now + 1.5f);
}

TEST_F(FlareTypeTest, ShownFlaresHoldTheirTypeAndTextureOverride) {
    CFlareType& type = Flare(1);
    const std::string overrideFile = WriteArgbDds("override.dds", 4, 4, [](int, int) { return 255; });
    std::unique_ptr<CFlareObject> flare = Object(type, 1);
    EXPECT_FALSE(flare->SetText(overrideFile));  // not in the cache yet
    CTextureHandler& cache = m_graphics->GetTextureHandler();
    // Show() loads the override that SetText() could only remember. A second call adds no further
    // reference, so the one Hide() below releases everything.
    flare->Show();
    flare->Show();
    EXPECT_EQ(type.GetRefCount(), 1);
    ASSERT_NE(flare->GetTextureOverride(), nullptr);
    // The slot is looked up while the override is held and kept, so that its count can still be
    // read after Hide().
    const int32_t slot = cache.GetSlot(overrideFile);
    EXPECT_EQ(cache.GetReferenceCount(slot), 1);
    EXPECT_TRUE(flare->SetText(overrideFile));
    // The override replaces the type's textures in the draw.
    flare->Respawn(-1, 1);
    flare->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].texture0, flare->GetTextureOverride());
    flare->Hide();
    EXPECT_EQ(type.GetRefCount(), 0);
    EXPECT_EQ(cache.GetReferenceCount(slot), 0);
    flare->StartAnimation(0);
    EXPECT_TRUE(flare->IsStarted());
}

TEST_F(FlareTypeTest, ArrowTypesKeepTheEffectOfTheirOwnFile) {
    const std::string plain = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/effects/gfx/FX/plain.fx";
    // A second effect whose technique has another name, so the loaded effects can be told apart by
    // asking for the technique.
    const std::string other = Write("arrow_other.fx",
                                    "@parameter vec4 Colour\n@technique Other\n@pass\n@vertex\n"
                                    "void main() { gl_Position = vec4(inPosition, 1.0); }\n"
                                    "@fragment\nvoid main() { outColor = Colour; }\n");
    const std::string head = WriteArgbDds("head.dds", 4, 4, [](int, int) { return 255; });
    CArrowType& first = Make<CArrowType>();
    CArrowType& second = Make<CArrowType>();
    Read(first, "name = \"move\" size = 1.5 endAt = 0.75 textureFile = \"" + head +
                    "\" color = { 255 0 0 } colortwo = { 0 0.5 0 0.5 } height = 2 type = 1 heading = 0.3 "
                    "effect = \"" +
                    plain + "\"");
    Read(second, "name = \"attack\" textureFile = \"" + head + "\" bodytexture = \"" + head +
                     "\" effect = \"" + other + "\"");
    EXPECT_FLOAT_EQ(first.GetSize(), 1.5f);
    EXPECT_FLOAT_EQ(first.GetEndAt(), 0.75f);
    // A colour written as 255 0 0 is scaled to 1.0, while the 0.5 in colortwo is taken as it is.
    EXPECT_FLOAT_EQ(first.GetColor().GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(first.GetColor().GetGreen(), 0.0f);
    EXPECT_FLOAT_EQ(first.GetColorTwo().GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(first.GetHeight(), 2.0f);
    EXPECT_EQ(first.GetArrowKind(), 1);
    EXPECT_FLOAT_EQ(first.GetHeading(), 0.3f);
    // The second block names no heading, so this is the default.
    EXPECT_FLOAT_EQ(second.GetHeading(), 0.2f);

    first.LoadIfPhase(*m_graphics, 0);
    second.LoadIfPhase(*m_graphics, 0);
    ASSERT_NE(first.GetArrowEffect(), nullptr);
    ASSERT_NE(second.GetArrowEffect(), nullptr);
    EXPECT_TRUE(first.GetArrowEffect()->HasTechnique("Plain"));
    EXPECT_TRUE(second.GetArrowEffect()->HasTechnique("Other"));
    EXPECT_EQ(first.GetTextureCache(), &m_graphics->GetTextureHandler());
    EXPECT_EQ(first.GetDevice(), m_graphics->GetDevice());
    EXPECT_EQ(first.GetBodyTextureSlot(), -1);  // none named
    CTextureHandler& cache = m_graphics->GetTextureHandler();
    // Both types use the same file, the second one for its head and its body, so three references
    // share one cache slot.
    EXPECT_EQ(cache.GetReferenceCount(second.GetHeadTextureSlot()), 3);
    // Unloading sets the type's slot to -1, so the number is saved first for the check of the
    // count.
    const int32_t slot = second.GetHeadTextureSlot();
    second.UnloadIfPhase(*m_graphics, 0);
    first.UnloadIfPhase(*m_graphics, 0);
    EXPECT_EQ(cache.GetReferenceCount(slot), 0);
    EXPECT_EQ(second.GetHeadTextureSlot(), -1);
    EXPECT_EQ(second.GetBodyTextureSlot(), -1);
}

TEST_F(FlareTypeTest, TheParticleCloudDrawsOneTurningTrianglePerParticle) {
    CParticleType& cloud = Make<CParticleType>();
    Read(cloud, "name = \"cloud\" textureFile = \"" +
                    WriteArgbDds("cloud.dds", 4, 4, [](int, int) { return 9; }) + "\"");
    cloud.LoadIfPhase(*m_graphics, 0);
    ASSERT_NE(cloud.GetTexture(), nullptr);
    EXPECT_EQ(cloud.GetBuffer()->GetDesc().width, CParticleType::BUFFER_BYTES);
    // The first motion record is put just inside 10, so that one step of 0.1 carries it past: 9.99
    // + 0.1 = 10.09.
    CParticleType::SMotion& far = cloud.GetMotion(0);
    far.position[0] = 9.99f;
    far.velocity[0] = 0.1f;
    std::unique_ptr<CSceneObject3D> instance(cloud.CreateObject());
    instance->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0.0f, 0, 0);
    const std::vector<SRecordedDraw>& draws = Device().GetDraws();
    // Every particle is a draw of its own with vertices passed from memory, so 100 particles cost
    // 100 draws.
    ASSERT_EQ(draws.size(), 100u);
    EXPECT_EQ(draws[0].type, PT_TRIANGLEFAN);
    EXPECT_TRUE(draws[0].fromMemory);
    EXPECT_EQ(draws[0].stride, 24u);
    EXPECT_EQ(draws[0].texture0, cloud.GetTexture());
    // The particle took the moved position; its record went back to the origin.
    EXPECT_NEAR(cloud.GetParticle(0).position[0], 10.09f, 1e-4f);
    EXPECT_FLOAT_EQ(far.position[0], 0.0f);
    // One draw turns the particle by 0.01 and moves it by its full velocity. The time passed in is
    // 0, so the step goes by draws and not by seconds.
    EXPECT_FLOAT_EQ(cloud.GetParticle(0).angle, 0.01f);
    // The first corner lies a quarter turn ahead of the particle's angle. Its cosine and sine are
    // mapped from -1..1 to 0..1, which gives about u = 0.495 and v = 0.99998.
    const float a = 0.01f + 1.5707964f;
    EXPECT_NEAR(cloud.GetParticle(0).corners[0].u, (std::cos(a) + 1.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(cloud.GetParticle(0).corners[0].v, (std::sin(a) + 1.0f) / 2.0f, 1e-5f);
    // The draw must leave depth writes on and point sprites off for whatever is drawn next.
    EXPECT_EQ(Device().GetRenderState(RS_ZWRITEENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(RS_POINTSPRITEENABLE), 0u);
    cloud.UnloadIfPhase(*m_graphics, 0);
    EXPECT_EQ(cloud.GetTexture(), nullptr);
    EXPECT_EQ(cloud.GetBuffer(), nullptr);
}

}  // namespace
