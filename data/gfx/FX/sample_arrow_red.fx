// A sample arrow effect: the ribbon of a path (u across, v along it) with the body texture tinted
// red; the part beyond the grown length (vProgress_Move.x) is not drawn.
@parameter mat4 ViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 vProgress_Move
@technique ArrowEffect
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
    vec4 t = texture(tex0, vec2(uv.x, uv.y * 0.125));
    outColor = vec4(t.rgb * vec3(1.0, 0.2, 0.15), t.a);
}
