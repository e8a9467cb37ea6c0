// The 3D progress bar effect: the border quad and the bar quad in the scene, the bar split at
// CurrentState along its width into the first and the second colour. Both quads are seen from either
// side (an upright bar faces the south, a flat one the sky).
@parameter mat4 WorldViewProjectionMatrix
@parameter float CurrentState
@parameter vec4 vFirstColor
@parameter vec4 vSecondColor
@technique tec0
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@state CULLMODE 1
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() { outColor = uv.x < CurrentState ? vFirstColor : vSecondColor; }
