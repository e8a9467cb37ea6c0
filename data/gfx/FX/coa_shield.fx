// The shield effect: a cell of the coat-of-arms atlas (tex0, the cell's size and column/row in
// FlagCoords) cut to the shield shape by the mask's alpha (tex1), one technique per button state.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter sampler2D tex1
@parameter vec4 FlagCoords
@technique up
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = (FlagCoords.zw + inTexCoord0.xy) * FlagCoords.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    vec4 texel = texture(tex0, uv);
    outColor = vec4(texel.rgb, texture(tex1, maskUv).a);
}
@technique over
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = (FlagCoords.zw + inTexCoord0.xy) * FlagCoords.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    vec4 texel = texture(tex0, uv);
    outColor = vec4(min(texel.rgb * 1.25, vec3(1.0)), texture(tex1, maskUv).a);
}
@technique down
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = (FlagCoords.zw + inTexCoord0.xy) * FlagCoords.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    vec4 texel = texture(tex0, uv);
    outColor = vec4(texel.rgb * 0.75, texture(tex1, maskUv).a);
}
@technique disable
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = (FlagCoords.zw + inTexCoord0.xy) * FlagCoords.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    vec4 texel = texture(tex0, uv);
    outColor = vec4(vec3(dot(texel.rgb, vec3(0.3, 0.59, 0.11))), texture(tex1, maskUv).a);
}
