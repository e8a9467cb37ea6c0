// The processors of the material chunks: standard materials, their layers and effect materials.
#include <string>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitchunks.h"
#include "brennagardlib/animkit/kitimportcontext.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitstream.h"
#include "brennagardlib/core/log.h"

namespace {

const char* const SOURCE = "kitmaterialchunks";

// The alpha read is replaced by 1, so a standard material's transparency rests on m_opacity.
// Effect materials call ReadColor directly and keep the alpha it returns.
SKitColor OpaqueColor(CKitStream& stream) {
    SKitColor color = stream.ReadColor();
    color.a = 1.0f;
    return color;
}

// Reads a 28-byte layer body and its texture name; returns the material number it names.
uint16_t ReadLayer(CKitStream& stream, SKitMaterialLayer& layer, uint32_t version) {
    // The reads follow the layout of the chunk: six floats (24 bytes), a 16-bit number and two
    // single bytes make the 28, then comes the name. The stream's state is not tested here, so a
    // caller must check IsGood before it uses the layer or the number.
    layer.m_amount = stream.ReadF32();
    layer.m_uOffset = stream.ReadF32();
    layer.m_vOffset = stream.ReadF32();
    layer.m_uTiling = stream.ReadF32();
    layer.m_vTiling = stream.ReadF32();
    layer.m_rotation = stream.ReadF32();
    const uint16_t material = stream.ReadU16();
    layer.m_mapType = stream.ReadU8();
    const uint8_t layerByte = stream.ReadU8();
    // Version 1 holds this byte too. It is read in both cases to keep the name in place, but for
    // version 1 its value is dropped and m_layerByte stays 0.
    if (version >= 2) layer.m_layerByte = layerByte;
    layer.m_texture = stream.ReadString();
    return material;
}

// Adds the layer to the material of the number; false when no material has it.
bool AddLayer(SKitImportContext& context, uint16_t material, SKitMaterialLayer&& layer) {
    std::vector<SKitMaterial>& materials = context.m_actor->GetMaterials(0);
    // Numbers count the materials in the order they were pushed, standard and effect ones alike,
    // so a material must come before the layers that name it. With two materials, 0 and 1 pass and
    // 2 fails.
    if (material >= materials.size()) {
        return context.Fail("a material layer names the material " + std::to_string(material) + " of " +
                            std::to_string(materials.size()));
    }
    materials[material].m_layers.push_back(std::move(layer));
    return true;
}

}  // namespace

bool KitProcessStandardMaterial(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    SKitMaterial material;
    material.m_kind = SKitMaterial::STANDARD;
    material.m_ambient = OpaqueColor(stream);
    material.m_diffuse = OpaqueColor(stream);
    material.m_specular = OpaqueColor(stream);
    material.m_emissive = OpaqueColor(stream);
    material.m_shine = stream.ReadF32();
    material.m_shineStrength = stream.ReadF32();
    material.m_opacity = stream.ReadF32();
    material.m_refraction = stream.ReadF32();
    material.m_doubleSided = stream.ReadU8() != 0;
    material.m_wireframe = stream.ReadU8() != 0;
    stream.ReadU8();
    const uint8_t layers = stream.ReadU8();
    material.m_name = stream.ReadString();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Material name = '" << material.m_name << "'";
    }
    // The material goes in before its layers are read, because AddLayer looks it up in this list
    // by number. If a layer then fails, the material stays in the actor.
    context.m_actor->GetMaterials(0).push_back(std::move(material));
    if (version < 2) return true;
    // Layers that are switched off are still read, so a chunk cut short fails either way, but
    // their material numbers go unchecked.
    const bool keep = context.m_actorSettings->m_standardMaterialLayers;
    for (uint8_t i = 0; i < layers; ++i) {
        SKitMaterialLayer layer;
        const uint16_t number = ReadLayer(stream, layer, 2);
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        if (keep && !AddLayer(context, number, std::move(layer))) return false;
    }
    return true;
}

bool KitProcessMaterialLayer(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    SKitMaterialLayer layer;
    const uint16_t number = ReadLayer(stream, layer, version);
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (context.m_detailLog) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "    - Material Layer";
    return AddLayer(context, number, std::move(layer));
}

bool KitProcessFxMaterial(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    const uint32_t ints = stream.ReadU32();
    const uint32_t floats = stream.ReadU32();
    const uint32_t colors = stream.ReadU32();
    // Version 1 has no bool or vector counts: both become 0 without a read, and the bitmap count
    // follows the colour count directly.
    const uint32_t bools = version >= 2 ? stream.ReadU32() : 0;
    const uint32_t vectors = version >= 2 ? stream.ReadU32() : 0;
    const uint32_t bitmaps = stream.ReadU32();
    SKitMaterial material;
    material.m_kind = SKitMaterial::EFFECT;
    material.m_name = stream.ReadString();
    material.m_effectFile = stream.ReadString();
    if (version >= 2) material.m_technique = stream.ReadString();
    // Every parameter takes at least its value and a name's length.
    if (!stream.HasRoomFor(uint64_t(ints) + floats + colors + bools + vectors + bitmaps, 5)) {
        // The sum is taken in 64 bits because large counts could wrap in 32 and pass the test. The
        // 5 is the smallest pair, a bool's byte and a four-byte length.
        return context.Fail("the parameter counts of an FX material pass the end of its chunk");
    }
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Material name = '" << material.m_name << "'";
    }
    for (uint32_t i = 0; i < ints && stream.IsGood(); ++i) {
        // The value is read in a statement of its own: as two arguments of one call, value and
        // name could be read in either order.
        const int32_t value = stream.ReadI32();
        material.m_intParameters.emplace_back(value, stream.ReadString());
    }
    for (uint32_t i = 0; i < floats && stream.IsGood(); ++i) {
        const float value = stream.ReadF32();
        material.m_floatParameters.emplace_back(value, stream.ReadString());
    }
    for (uint32_t i = 0; i < colors && stream.IsGood(); ++i) {
        const SKitColor value = stream.ReadColor();
        material.m_colorParameters.emplace_back(value, stream.ReadString());
    }
    for (uint32_t i = 0; i < bools && stream.IsGood(); ++i) {
        const bool value = stream.ReadU8() != 0;
        material.m_boolParameters.emplace_back(value, stream.ReadString());
    }
    for (uint32_t i = 0; i < vectors && stream.IsGood(); ++i) {
        const SKitVec3 value = stream.ReadVec3();
        material.m_vectorParameters.emplace_back(value, stream.ReadString());
    }
    for (uint32_t i = 0; i < bitmaps && stream.IsGood(); ++i) {
        std::string name = stream.ReadString();
        material.m_bitmapParameters.emplace_back(std::move(name), stream.ReadString());
    }
    // A read that fails in the loops ends them, and the incomplete material is dropped here before
    // it reaches the actor.
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    context.m_actor->GetMaterials(0).push_back(std::move(material));
    return true;
}
