// The map's animated actors: every technique moves each vertex by up to four bones of the palette,
// weighted, so that the materials' techniques skin whatever their names. The palette already places the
// bones in the world (the instance's position, rotation and scale reach the bones), so no world matrix
// follows it. The palette is found by its semantic "Bones".
@parameter mat4 ViewProjectionMatrix
@parameter mat4 BonePalette 32 : Bones
@parameter vec3 LightDirection
@parameter vec3 CameraPosition
@parameter float FOW
@parameter vec4 PrimaryColor
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
varying float vLight;
@technique Standard
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.4 + 0.6 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4(texture(tex0, vTexCoord).rgb * vLight * FOW, 1.0); }
