// The projection effect: a texture laid on the map, its alpha faded by Alpha (pulsing, fading out).
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter float Alpha
@technique projection
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv);
    outColor = vec4(texel.rgb, texel.a * Alpha);
}
