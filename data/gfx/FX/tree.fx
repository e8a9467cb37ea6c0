// The map's trees: instanced meshes, each instance turned about the vertical axis by its rotation, set on
// the terrain at its position and with its roots following the terrain's slope; lit by the map light,
// darkened towards the ground by the second coordinate set's height fraction.
@parameter mat4 ViewProjectionMatrix
@parameter vec3 vCamPos
@parameter vec3 vLightDir
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
varying float vShade;
@technique Tree
@pass
@state ALPHATESTENABLE 1
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    float c = cos(inTexCoord2.w);
    float s = sin(inTexCoord2.w);
    vec3 p = vec3(inPosition.x * c - inPosition.z * s, inPosition.y, inPosition.x * s + inPosition.z * c);
    // The base follows the slope; the crown stands upright.
    p.y += (p.x * inTexCoord3.x + p.z * inTexCoord3.y) * max(1.0 - inPosition.y, 0.0);
    vec3 n = vec3(inNormal.x * c - inNormal.z * s, inNormal.y, inNormal.x * s + inNormal.z * c);
    float light = max(dot(normalize(n), -normalize(vLightDir)), 0.0);
    vShade = (0.6 + 0.4 * light) * (0.75 + 0.25 * clamp(inTexCoord1.y, 0.0, 1.0));
    gl_Position = ViewProjectionMatrix * vec4(p + inTexCoord2.xyz, 1.0);
}
@fragment
void main() {
    vec4 base = texture(tex0, vTexCoord);
    outColor = vec4(base.rgb * vShade, base.a);
}
