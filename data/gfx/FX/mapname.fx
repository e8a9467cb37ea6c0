// The map-name labels: textured glyph quads on the map (position and one coordinate set per vertex).
@parameter mat4 ViewProjectionMatrix
@parameter vec4 vColor
@parameter sampler2D tex0
@common
varying vec2 vUV;
@technique MapName
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@state ZWRITEENABLE 0
@vertex
void main() { vUV = inTexCoord0.xy; gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0); }
@fragment
void main() { outColor = vec4(vColor.rgb, vColor.a * texture(tex0, vUV).a); }
