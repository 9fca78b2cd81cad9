// Paper and the art layers printed on it: a lit, optionally textured colour whose alpha fades it
// in and out. With _NORMALMAP the surface takes the relief of _BumpMap (wet glue, then glitter),
// with a highlight that follows the relief. _RevealZ hides the surface nearer than that world z
// (a soft edge 0.5 units wide): glue appearing behind the brush as it sweeps towards the player.
#pragma property color _Color 1 1 1 1
#pragma property texture _MainTex white
#pragma property texture _BumpMap normal
#pragma property float _BumpScale 1
#pragma property float _Glossiness 0.5
#pragma property float _BumpTiling 1
#pragma property float _RevealZ -100000
#include "Common.glsl"

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _BumpMap;
uniform float _BumpScale;
uniform float _Glossiness;
uniform float _BumpTiling;
uniform float _RevealZ;

#ifdef VERTEX
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec4 v_Tangent;
out vec2 v_UV;
void main() {
    vec3 world = gp_ObjectToWorld(a_Position);
    v_WorldPosition = world;
    v_Normal = gp_ObjectToWorldNormal(a_Normal);
    v_Tangent = vec4(gp_ObjectToWorldDirection(a_Tangent.xyz), a_Tangent.w);
    v_UV = a_UV;
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec4 v_Tangent;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec3 n = normalize(v_Normal);
    float gloss = 0.0;
#ifdef _NORMALMAP
    vec3 t = normalize(v_Tangent.xyz - n * dot(n, v_Tangent.xyz));
    vec3 b = cross(n, t) * v_Tangent.w;
    vec3 tn = texture(_BumpMap, v_UV * _BumpTiling).xyz * 2.0 - 1.0;
    tn.xy *= _BumpScale;
    n = normalize(mat3(t, b, n) * tn);
    gloss = _Glossiness;
#endif
    vec4 albedo = _Color * texture(_MainTex, v_UV);
    vec3 toLight = -normalize(u_LightDirection);
    vec3 toEye = normalize(u_CameraPosition - v_WorldPosition);
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 h = normalize(toLight + toEye);
    float specular = pow(max(dot(n, h), 0.0), mix(16.0, 96.0, gloss)) * gloss;
    vec3 rgb = albedo.rgb * (u_Ambient + diffuse * u_LightColor) + specular * u_LightColor;
    float revealed = clamp((v_WorldPosition.z - _RevealZ) * 2.0 + 0.5, 0.0, 1.0);
    o_Color = vec4(rgb, albedo.a * revealed);
}
#endif
