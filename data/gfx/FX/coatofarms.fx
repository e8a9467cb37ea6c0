// The layered coat of arms: each layer's texture (tex0) through the flag cell (FlagCoords: cell size,
// then column and row), coloured by its red, green and blue weights (tech_color) or as it is
// (tech_standard), cut by the layer's mask (masktex) with the emblem strip's cell (emblemtex,
// EmblemCoords) over the template's centre (EmblemTemplateCoords: centre x, y, then scale); the frame
// over all (tech_standard_frame).
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter sampler2D masktex
@parameter sampler2D emblemtex
@parameter vec4 FlagCoords
@parameter vec4 EmblemCoords
@parameter vec4 EmblemTemplateCoords
@parameter vec4 Color1
@parameter vec4 Color2
@parameter vec4 Color3
@technique tech_standard
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    vec4 texel = texture(tex0, (FlagCoords.zw + uv) * FlagCoords.xy);
    vec3 colour = texel.rgb;
    vec2 emblemUv = (uv - EmblemTemplateCoords.xy) / max(EmblemTemplateCoords.zw, vec2(0.001)) + vec2(0.5);
    vec4 emblem = texture(emblemtex, (EmblemCoords.zw + clamp(emblemUv, 0.0, 1.0)) * EmblemCoords.xy);
    colour = mix(colour, emblem.rgb, emblem.a);
    outColor = vec4(colour, texture(masktex, maskUv).a);
}
@technique tech_color
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    vec4 texel = texture(tex0, (FlagCoords.zw + uv) * FlagCoords.xy);
    vec3 colour = Color1.rgb * texel.r + Color2.rgb * texel.g + Color3.rgb * texel.b;
    vec2 emblemUv = (uv - EmblemTemplateCoords.xy) / max(EmblemTemplateCoords.zw, vec2(0.001)) + vec2(0.5);
    vec4 emblem = texture(emblemtex, (EmblemCoords.zw + clamp(emblemUv, 0.0, 1.0)) * EmblemCoords.xy);
    colour = mix(colour, emblem.rgb, emblem.a);
    outColor = vec4(colour, texture(masktex, maskUv).a);
}
@technique tech_standard_frame
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
    maskUv = inTexCoord1.xy;
}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {
    outColor = texture(tex0, maskUv);
}
