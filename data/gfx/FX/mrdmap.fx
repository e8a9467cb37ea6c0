// The map's terrain, underwater floor, border, water and sky passes. The terrain pass draws the land from the
// colour map, the terrain atlas and the light of the normal map, the water from the water colour map; the
// map modes draw each province in its colour with a line at its border. A patch vertex carries its grid
// position (0..64) in x and y, the edge code in z and the snap axis in w; QuadOffset_Scale_IsDetail
// places and scales the grid, vSnap folds odd edge vertices onto a coarser neighbour's edge.
// The engine's matrices arrive row by row as GLSL columns: positions are transformed as matrix * vector.
@parameter mat4 ViewProjectionMatrix
@parameter mat4 ViewMatrix
@parameter mat4 InvViewMatrix
@parameter mat4 InvViewProjMatrix
@parameter vec3 vCamPos
@parameter vec3 vCamLookAtDir
@parameter vec3 vCamRightDir
@parameter vec3 vCamUpDir
@parameter vec3 vLightDir
@parameter float vHeightScale
@parameter float vUseMultisample
@parameter float vTime
@parameter vec2 vHalfPixelOffset
@parameter vec4 vSnap
@parameter float vBorderLookup
@parameter vec4 QuadOffset_Scale_IsDetail
// The device binds the first eight samplers declared: those the passes read come first, the atlas normals
// (tex5) and the westernisation mask (tex9), which they do not read, last.
@parameter sampler2D tex0
@parameter sampler2D tex1
@parameter sampler2D tex2
@parameter sampler2D tex3
@parameter sampler2D tex4
@parameter sampler2D tex6
@parameter sampler2D tex7
@parameter sampler2D tex8
@parameter sampler2D tex5
@parameter sampler2D tex9
@common
varying vec2 vMapUV;
varying float vHeight;
varying float vShade;
// The water's surface: the height of the topology's value 95 (0.2 a step).
const float SEA_LEVEL = 19.0;
// The map's texture files hold their top row first, the map's last: a map position reads them with its v
// turned over. (The terrain id and province colour textures are made from the map's first row on.)
vec2 FileUV(vec2 uv) {
    return vec2(uv.x, 1.0 - uv.y);
}
// The terrain index a channel of the terrain id texture holds (100 is added where all four agree).
float TerrainIndex(float value) {
    float index = floor(value * 255.0 + 0.5);
    return index >= 100.0 ? index - 100.0 : index;
}
// The detail of one terrain at a map position: its tile of the atlas (four tiles a row, in the terrain
// bitmap's palette order), repeated every 24 map units.
vec3 AtlasDetail(float index, vec2 world) {
    vec2 tile = vec2(mod(index, 4.0), floor(index / 4.0));
    vec2 inside = fract(world / 24.0) * 0.9 + 0.05;
    return texture(tex3, (tile + inside) / 4.0).rgb;
}
// The terrain detail at a map position: the atlas tiles of the four terrains the terrain id texture holds
// for the texel and its right, lower and diagonal neighbours, blended by the position between them.
vec3 TerrainDetail(vec2 uv) {
    vec2 size = vec2(textureSize(tex2, 0));
    vec2 texel = uv * size - 0.5;
    ivec2 corner = clamp(ivec2(floor(texel)), ivec2(0), ivec2(size) - 1);
    vec2 f = fract(texel);
    vec4 ids = texelFetch(tex2, corner, 0);
    vec2 world = uv * size;
    vec3 here = AtlasDetail(TerrainIndex(ids.b), world);
    vec3 right = AtlasDetail(TerrainIndex(ids.g), world);
    vec3 below = AtlasDetail(TerrainIndex(ids.r), world);
    vec3 across = AtlasDetail(TerrainIndex(ids.a), world);
    return mix(mix(here, right, f.x), mix(below, across, f.x), f.y);
}
// The sunlight on the relief: the normal of the normal-and-height map (x and z in red and green) against
// the light.
float Sunlight(vec2 uv) {
    vec2 nxz = texture(tex7, FileUV(uv)).rg * 2.0 - 1.0;
    vec3 n = normalize(vec3(nxz.x, sqrt(max(0.0, 1.0 - dot(nxz, nxz))), nxz.y));
    return clamp(dot(n, -normalize(vLightDir)), 0.0, 1.0);
}
// The sea and the lake: the water colour map (lighter in the shallows), rippled by the noise.
vec3 WaterColour(vec2 uv, vec2 world) {
    float ripple = texture(tex1, world / 40.0).r;
    return texture(tex6, FileUV(uv)).rgb * (0.9 + 0.2 * ripple);
}
// The plain terrain: the colour map of the land with its terrain's detail, lit; water below the sea level.
vec3 TerrainColour(vec2 uv, float height) {
    vec2 world = uv * vec2(textureSize(tex0, 0));
    if (height < SEA_LEVEL) return WaterColour(uv, world);
    vec3 land = texture(tex4, FileUV(uv)).rgb * (0.7 + 0.6 * TerrainDetail(uv));
    return land * (0.5 + 0.7 * Sunlight(uv));
}
// The map modes: each province in its colour, lit more softly, with a dark line where the colour changes;
// the water as in the plain map, paler.
vec3 ProvinceColour(vec2 uv, float height) {
    vec2 size = vec2(textureSize(tex8, 0));
    ivec2 texel = clamp(ivec2(uv * size), ivec2(0), ivec2(size) - 1);
    vec3 here = texelFetch(tex8, texel, 0).rgb;

    if (height < SEA_LEVEL) return mix(WaterColour(uv, uv * size), vec3(0.8, 0.86, 0.9), 0.25);
    float edge = 0.0;
    ivec2 last = ivec2(size) - 1;
    for (int i = 0; i < 4; ++i) {
        ivec2 step = i == 0 ? ivec2(1, 0) : i == 1 ? ivec2(-1, 0) : i == 2 ? ivec2(0, 1) : ivec2(0, -1);
        vec3 other = texelFetch(tex8, clamp(texel + step, ivec2(0), last), 0).rgb;
        if (dot(other - here, other - here) > 0.0004) edge = 1.0;
    }
    vec3 colour = here * (0.72 + 0.4 * Sunlight(uv));
    return mix(colour, colour * 0.3, edge);
}
@technique Terrain
@pass
@state ZENABLE 1
@state ZWRITEENABLE 1
@state ALPHABLENDENABLE 0
@vertex
vec2 GridPosition() {
    vec2 p = inPosition.xy;
    int code = int(inPosition.z + 0.5);
    if (code == 1 && vSnap.x > 0.5) p.x -= 1.0;
    if (code == 2 && vSnap.y > 0.5) p.x -= 1.0;
    if (code == 3 && vSnap.z > 0.5) p.y -= 1.0;
    if (code == 4 && vSnap.w > 0.5) p.y -= 1.0;
    return p * QuadOffset_Scale_IsDetail.z + QuadOffset_Scale_IsDetail.xy;
}
void main() {
    vec2 xz = GridPosition();
    vec2 size = vec2(textureSize(tex0, 0));
    vMapUV = xz / size;
    vHeight = textureLod(tex0, FileUV(vMapUV), 0.0).r * 255.0 * vHeightScale;
    vShade = 1.0;
    // The sea is drawn flat at its surface; the height below it tells its depth.
    gl_Position = ViewProjectionMatrix * vec4(xz.x, max(vHeight, SEA_LEVEL), xz.y, 1.0);
}
@fragment
void main() {
    outColor = vec4(TerrainColour(vMapUV, vHeight), 1.0);
}
@pass
@state ZENABLE 1
@state ZWRITEENABLE 1
@state ALPHABLENDENABLE 0
@vertex
void main() {
    vec2 xz = inPosition.xy * QuadOffset_Scale_IsDetail.z + QuadOffset_Scale_IsDetail.xy;
    vec2 size = vec2(textureSize(tex0, 0));
    vMapUV = xz / size;
    vHeight = textureLod(tex0, FileUV(vMapUV), 0.0).r * 255.0 * vHeightScale;
    vShade = 1.0;
    gl_Position = ViewProjectionMatrix * vec4(xz.x, max(vHeight, SEA_LEVEL), xz.y, 1.0);
}
@fragment
void main() {
    outColor = vec4(ProvinceColour(vMapUV, vHeight), 1.0);
}
@technique TerrainNoVertexTexture
@pass
@state ZENABLE 1
@state ZWRITEENABLE 1
@vertex
void main() {
    vec2 xz = inPosition.xy * QuadOffset_Scale_IsDetail.z + QuadOffset_Scale_IsDetail.xy;
    vMapUV = xz / vec2(textureSize(tex4, 0));
    vHeight = inTexCoord0.x / 100.0;
    vShade = 1.0;
    gl_Position = ViewProjectionMatrix * vec4(xz.x, max(vHeight, SEA_LEVEL), xz.y, 1.0);
}
@fragment
void main() {
    outColor = vec4(TerrainColour(vMapUV, vHeight), 1.0);
}
@pass
@state ZENABLE 1
@state ZWRITEENABLE 1
@vertex
void main() {
    vec2 xz = inPosition.xy * QuadOffset_Scale_IsDetail.z + QuadOffset_Scale_IsDetail.xy;
    vMapUV = xz / vec2(textureSize(tex8, 0));
    vHeight = inTexCoord0.x / 100.0;
    vShade = 1.0;
    gl_Position = ViewProjectionMatrix * vec4(xz.x, max(vHeight, SEA_LEVEL), xz.y, 1.0);
}
@fragment
void main() {
    outColor = vec4(ProvinceColour(vMapUV, vHeight), 1.0);
}
@technique FakeUnderwater
@pass
@state ZENABLE 1
@vertex
void main() { vMapUV = inPosition.xy; vHeight = 0.0; vShade = 1.0; gl_Position = ViewProjectionMatrix * vec4(inPosition.x, 0.0, inPosition.y, 1.0); }
@fragment
void main() { outColor = vec4(0.02, 0.03, 0.09, 1.0); }
@technique Border
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vMapUV = inTexCoord0.xy; vHeight = inPosition.y; vShade = 1.0; gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0); }
@fragment
// The kinds of border (vBorderLookup) in one dark ink; the selected province's (kind 4) in gold.
void main() { outColor = vBorderLookup > 3.5 ? vec4(1.0, 0.82, 0.25, 0.95) : vec4(0.1, 0.1, 0.1, 0.8); }
@technique Water
@pass
@state ALPHABLENDENABLE 1
@state ZENABLE 1
@state ZWRITEENABLE 1
@state ZFUNC 4
@vertex
void main() {
    vMapUV = inPosition.xy / vec2(textureSize(tex0, 0));
    vHeight = SEA_LEVEL;
    vShade = 1.0;
    gl_Position = ViewProjectionMatrix * vec4(inPosition.x, SEA_LEVEL, inPosition.y, 1.0);
}
@fragment
// The water plane over the sea and the lake: the water colour map, darkened by two ripples of the water
// normal map drifting with the time (vTime).
void main() {
    vec2 world = vMapUV * vec2(textureSize(tex0, 0));
    float drift = vTime * 0.02;
    float ripple = texture(tex1, world / 32.0 + vec2(drift, 0.0)).g + texture(tex1, world / 57.0 - vec2(0.0, drift)).r;
    vec3 colour = texture(tex3, FileUV(clamp(vMapUV, 0.0, 1.0))).rgb * (0.75 + 0.2 * ripple);
    outColor = vec4(mix(colour, vec3(0.08, 0.2, 0.42), 0.35), 0.7);
}
@technique Sky
@pass
@state ALPHABLENDENABLE 0
@state ZENABLE 1
@state ZWRITEENABLE 0
@state ZFUNC 4
@vertex
void main() {
    vMapUV = inPosition.xy;
    vHeight = 0.0;
    vShade = 1.0;
    gl_Position = vec4(inPosition.xy, 1.0, 1.0);
}
@fragment
// The sky behind the map: from a pale haze at the horizon to blue overhead, by the height of the view ray
// through the pixel.
void main() {
    vec4 far = InvViewProjMatrix * vec4(vMapUV, 1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - vCamPos);
    float up = clamp(ray.y * 2.0 + 0.35, 0.0, 1.0);
    outColor = vec4(mix(vec3(0.78, 0.84, 0.9), vec3(0.3, 0.5, 0.82), up), 1.0);
}
