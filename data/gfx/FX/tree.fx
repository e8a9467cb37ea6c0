// The map's trees: instanced meshes placed by the instance stream's position and scale.
@parameter mat4 ViewProjectionMatrix
@parameter vec3 vCamPos
@parameter vec3 vLightDir
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
@technique Tree
@pass
@state ALPHATESTENABLE 1
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vec3 p = inPosition.xyz * inTexCoord2.w + inTexCoord2.xyz;
    gl_Position = ViewProjectionMatrix * vec4(p, 1.0);
}
@fragment
void main() { outColor = texture(tex0, vTexCoord); }
