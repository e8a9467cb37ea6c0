// The portrait effect: one layer of a character portrait per draw. FlagCoords picks the layer's frame:
// the quad's coordinates divided by its first two values, then moved by the last two. Hair layers mix the
// three hair colours by the texel's red, green and blue; eye layers tint the texel's grey by the eye colour.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 FlagCoords
@parameter vec4 HairColor1
@parameter vec4 HairColor2
@parameter vec4 HairColor3
@parameter vec4 EyeColor
@technique tech_standard
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy / FlagCoords.xy + FlagCoords.zw;
}
@fragment
in vec2 uv;
void main() { outColor = texture(tex0, uv); }
@technique tech_hair
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy / FlagCoords.xy + FlagCoords.zw;
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv);
    vec3 hair = HairColor1.rgb * texel.r + HairColor2.rgb * texel.g + HairColor3.rgb * texel.b;
    outColor = vec4(min(hair, vec3(1.0)), texel.a);
}
@technique tech_eyes
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy / FlagCoords.xy + FlagCoords.zw;
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    outColor = vec4(EyeColor.rgb * grey, texel.a);
}
