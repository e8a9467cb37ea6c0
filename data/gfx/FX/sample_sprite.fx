// The sample sprite effect: one technique per button state, each drawing the sprite's frame of its texture
// (the texture coordinate shifted by vXOffset) tinted by the state and by Color.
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
void main() {
    vec4 t = texture(tex0, uv) * Color;
    outColor = vec4(min(t.rgb * vec3(1.0, 1.0, 1.0), vec3(1.0)), t.a);
}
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
    vec4 t = texture(tex0, uv) * Color;
    outColor = vec4(min(t.rgb * vec3(1.2, 1.2, 1.1), vec3(1.0)), t.a);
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
    vec4 t = texture(tex0, uv) * Color;
    outColor = vec4(min(t.rgb * vec3(0.7, 0.7, 0.7), vec3(1.0)), t.a);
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
    vec4 t = texture(tex0, uv) * Color;
    outColor = vec4(min(t.rgb * vec3(0.5, 0.5, 0.5), vec3(1.0)), t.a);
}
