// The movement arrow: a ribbon along the path (v, map units along it; u across). The part beyond the
// grown length (vProgress_Move.x) is not drawn; the part the unit has already marched on its first leg
// (up to vProgress_Move.y) is dimmed. Armies' arrows are gold, others' pale.
@parameter mat4 ViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 vProgress_Move
@parameter float vIsArmy
@technique tec0
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() {
    if (uv.y > vProgress_Move.x) discard;
    vec4 texel = texture(tex0, vec2(uv.x, uv.y * 0.125));
    vec3 tint = mix(vec3(0.85, 0.85, 0.9), vec3(1.0, 0.8, 0.25), vIsArmy);
    float marched = uv.y < vProgress_Move.y ? 0.45 : 1.0;
    outColor = vec4(texel.rgb * tint * marched, texel.a);
}
