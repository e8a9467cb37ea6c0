// The sprite effect: one textured quad per draw, one technique per button state. The frame is chosen by
// shifting the texture coordinate by vXOffset; Color tints the texel (alpha fades the sprite).
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 Color
@parameter float vXOffset
@technique up
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = vec2(inTexCoord0.x + vXOffset, inTexCoord0.y);
}
@fragment
in vec2 uv;
void main() { outColor = texture(tex0, uv) * Color; }
@technique over
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = vec2(inTexCoord0.x + vXOffset, inTexCoord0.y);
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv) * Color;
    // Under the pointer the dark lacquer warms to red and the gold brightens.
    float light = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 warm = texel.rgb * 1.15 + vec3(0.22, 0.04, 0.015) * (1.0 - light);
    outColor = vec4(min(warm, vec3(1.0)), texel.a);
}
@technique down
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = vec2(inTexCoord0.x + vXOffset, inTexCoord0.y);
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv) * Color;
    outColor = vec4(texel.rgb * 0.65, texel.a);
}
@technique disable
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = vec2(inTexCoord0.x + vXOffset, inTexCoord0.y);
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv) * Color;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    outColor = vec4(vec3(grey) * 0.8, texel.a);
}
