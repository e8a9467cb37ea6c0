// The names on the map: textured glyph quads lying on the terrain (position and one coordinate set per
// vertex), dark ink faded by the alpha of vFade.
@parameter mat4 ViewProjectionMatrix
@parameter vec4 vFade
@parameter sampler2D tex0
@common
varying vec2 vUV;
@technique mapname
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@state ZWRITEENABLE 0
@vertex
void main() { vUV = inTexCoord0.xy; gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0); }
@fragment
void main() { outColor = vec4(0.12, 0.08, 0.05, vFade.a * texture(tex0, vUV).a); }
