// The glitter pot: a lit body in _Tint. Below its fill line it is filled, and the inside faces
// seen through the open top show the surface in _TopColor. _WobbleX and _WobbleZ tilt the fill
// line so the contents slosh when the pot moves.
#pragma property color _Tint 1 1 1 1
#pragma property color _TopColor 1 1 1 1
#pragma property color _RimColor 1 1 1 0.6
#pragma property float _FillAmount 0.35
#pragma property float _WobbleX 0
#pragma property float _WobbleZ 0
#pragma property float _RimPower 3
#pragma cull off
#include "Common.glsl"

uniform vec4 _Tint;
uniform vec4 _TopColor;
uniform vec4 _RimColor;
uniform float _FillAmount;  // height of the fill line above the pot's origin, world units
uniform float _WobbleX;
uniform float _WobbleZ;
uniform float _RimPower;

#ifdef VERTEX
out vec3 v_WorldPosition;
out vec3 v_Normal;
out float v_FillEdge;
void main() {
    vec3 world = gp_ObjectToWorld(a_Position);
    vec3 local = world - gp_ObjectOrigin();
    v_WorldPosition = world;
    v_Normal = gp_ObjectToWorldNormal(a_Normal);
    // Above the tilted fill line is positive.
    v_FillEdge = local.y + local.x * _WobbleX + local.z * _WobbleZ - _FillAmount;
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPosition;
in vec3 v_Normal;
in float v_FillEdge;
out vec4 o_Color;
void main() {
    if (v_FillEdge > 0.0) discard;
    if (!gl_FrontFacing) {
        // An inside face seen through the open top: the surface of the contents.
        o_Color = vec4(_TopColor.rgb * (u_Ambient + u_LightColor * 0.6), _TopColor.a);
        return;
    }
    vec3 n = normalize(v_Normal);
    vec3 toEye = normalize(u_CameraPosition - v_WorldPosition);
    vec3 toLight = -normalize(u_LightDirection);
    float diffuse = max(dot(n, toLight), 0.0);
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), _RimPower) * _RimColor.a;
    vec3 rgb = _Tint.rgb * (u_Ambient + diffuse * u_LightColor) + rim * _RimColor.rgb;
    o_Color = vec4(rgb, _Tint.a);
}
#endif
