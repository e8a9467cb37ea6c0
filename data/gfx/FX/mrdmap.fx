// The map's terrain, underwater floor, border, water and sky passes. A patch vertex carries its grid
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
@parameter vec4 vSnap
@parameter vec4 QuadOffset_Scale_IsDetail
@parameter sampler2D tex0
@parameter sampler2D tex1
@parameter sampler2D tex2
@parameter sampler2D tex3
@parameter sampler2D tex4
@parameter sampler2D tex5
@parameter sampler2D tex6
@parameter sampler2D tex7
@parameter sampler2D tex8
@parameter sampler2D tex9
@common
varying vec2 vMapUV;
varying float vHeight;
varying float vShade;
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
    vHeight = textureLod(tex0, vMapUV, 0.0).r * 255.0 * vHeightScale;
    vec3 n = textureLod(tex7, vMapUV, 0.0).rgb * 2.0 - 1.0;
    vShade = clamp(dot(normalize(n.xzy), -vLightDir), 0.3, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(xz.x, vHeight, xz.y, 1.0);
}
@fragment
void main() {
    vec3 land = mix(vec3(0.28, 0.45, 0.2), vec3(0.55, 0.5, 0.38), clamp(vHeight / 40.0, 0.0, 1.0));
    vec3 colour = texture(tex4, vMapUV).rgb;
    if (dot(colour, colour) > 0.0) land = mix(land, colour, 0.5);
    outColor = vec4(land * vShade, 1.0);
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
    vHeight = textureLod(tex0, vMapUV, 0.0).r * 255.0 * vHeightScale;
    vShade = 1.0;
    gl_Position = ViewProjectionMatrix * vec4(xz.x, vHeight, xz.y, 1.0);
}
@fragment
void main() {
    vec4 province = texture(tex8, vMapUV);
    outColor = vec4(mix(vec3(0.4, 0.4, 0.35), province.rgb, province.a > 0.0 ? 0.8 : 0.0), 1.0);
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
    gl_Position = ViewProjectionMatrix * vec4(xz.x, vHeight, xz.y, 1.0);
}
@fragment
void main() {
    vec3 land = mix(vec3(0.28, 0.45, 0.2), vec3(0.55, 0.5, 0.38), clamp(vHeight / 40.0, 0.0, 1.0));
    outColor = vec4(land, 1.0);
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
    gl_Position = ViewProjectionMatrix * vec4(xz.x, vHeight, xz.y, 1.0);
}
@fragment
void main() {
    vec4 province = texture(tex8, vMapUV);
    outColor = vec4(mix(vec3(0.4, 0.4, 0.35), province.rgb, province.a > 0.0 ? 0.8 : 0.0), 1.0);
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
void main() { outColor = vec4(0.1, 0.1, 0.1, 0.8); }
@technique Water
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vMapUV = inPosition.xy; vHeight = 19.0; vShade = 1.0; gl_Position = ViewProjectionMatrix * vec4(inPosition.x, 19.0, inPosition.y, 1.0); }
@fragment
void main() { outColor = vec4(0.1, 0.25, 0.45, 0.75); }
@technique Sky
@pass
@vertex
void main() { vMapUV = inPosition.xy; vHeight = 0.0; vShade = 1.0; gl_Position = vec4(inPosition.xy, 0.999, 1.0); }
@fragment
void main() { outColor = vec4(0.55, 0.65, 0.8, 1.0); }
