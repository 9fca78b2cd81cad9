// Glitter grains: flat flakes in the shared material's _Color (times the instance's colour, which
// is white for grains and the particle's colour for confetti). Each grain also carries a random
// normal of its own (from its orientation), which decides when it flashes a highlight, so a
// field of grains sparkles unevenly as the view or the light changes.
#pragma property color _Color 1 1 1 1
#pragma property float _Sparkle 1.5
#pragma property float _SparkleSharpness 48
#pragma cull off
#include "Common.glsl"

uniform vec4 _Color;
uniform float _Sparkle;
uniform float _SparkleSharpness;

#ifdef VERTEX
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec3 v_SparkleNormal;
out vec4 v_Tint;
void main() {
    v_Tint = gp_InstanceColor();
    vec3 world = gp_ObjectToWorld(a_Position);
    v_WorldPosition = world;
    v_Normal = gp_ObjectToWorldNormal(a_Normal);
    v_SparkleNormal = gp_HashDirection(gp_InstanceSeed());
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec3 v_SparkleNormal;
in vec4 v_Tint;
out vec4 o_Color;
void main() {
    vec4 base = _Color * v_Tint;
    vec3 toEye = normalize(u_CameraPosition - v_WorldPosition);
    vec3 n = normalize(v_Normal);
    if (dot(n, toEye) < 0.0) n = -n;  // both sides of a flake are the same
    vec3 toLight = -normalize(u_LightDirection);
    // Wrapped diffuse: thin flakes pass some light through, so none go black.
    float diffuse = max(dot(n, toLight) * 0.6 + 0.4, 0.0);
    vec3 s = normalize(v_SparkleNormal + n * 0.35);
    vec3 h = normalize(toLight + toEye);
    float sparkle = pow(max(dot(s, h), 0.0), _SparkleSharpness) * _Sparkle;
    vec3 rgb = base.rgb * (u_Ambient + diffuse * u_LightColor);
    rgb += sparkle * mix(u_LightColor, base.rgb, 0.35);
    o_Color = vec4(rgb, base.a);
}
#endif
