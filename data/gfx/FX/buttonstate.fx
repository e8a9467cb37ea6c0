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
    outColor = vec4(min(texel.rgb * 1.25, vec3(1.0)), texel.a);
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
    outColor = vec4(texel.rgb * 0.75, texel.a);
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
