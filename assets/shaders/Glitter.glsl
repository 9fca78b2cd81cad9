// Glitter grains: flat flakes in the shared material's _Color (times the instance's colour, which
// is white for grains and the particle's colour for confetti). Each grain also carries a random
// normal of its own (from its orientation), which decides when it flashes a highlight, so a
// field of grains sparkles unevenly as the view or the light changes.
//
// Grains that lie still are stamped on a surface (StampSurface): STAMP_WRITE keeps, per pixel,
// what the shading needs (the sparkle normal exactly, the flake normal, the colour) and
// STAMP_READ shades the surface from it with the same Shade, so the light, the eye and the
// sparkle act on stamped grains as on drawn ones.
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
#ifdef STAMP_READ
out vec3 v_Stamp;
void main() {
    vec3 world = gp_ObjectToWorld(a_Position);
    v_WorldPosition = world;
    v_Stamp = a_Tangent.xyz;
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
#else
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
#endif

#ifdef FRAGMENT
in vec3 v_WorldPosition;
out vec4 o_Color;

vec3 Shade(vec3 base, vec3 n, vec3 sparkleNormal) {
    vec3 toEye = normalize(u_CameraPosition - v_WorldPosition);
    if (dot(n, toEye) < 0.0) n = -n;  // both sides of a flake are the same
    vec3 toLight = -normalize(u_LightDirection);
    // Wrapped diffuse: thin flakes pass some light through, so none go black.
    float diffuse = max(dot(n, toLight) * 0.6 + 0.4, 0.0);
    vec3 s = normalize(sparkleNormal + n * 0.35);
    vec3 h = normalize(toLight + toEye);
    float sparkle = pow(max(dot(s, h), 0.0), _SparkleSharpness) * _Sparkle;
    vec3 rgb = base * (u_Ambient + diffuse * u_LightColor);
    return rgb + sparkle * mix(u_LightColor, base, 0.35);
}

#ifdef STAMP_READ
uniform sampler2D _StampTex;
in vec3 v_Stamp;
void main() {
    vec2 uv = v_Stamp.xy / v_Stamp.z * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x >= 1.0 || uv.y >= 1.0) discard;
    vec4 t = texelFetch(_StampTex, ivec2(uv * vec2(textureSize(_StampTex, 0))), 0);
    if (t.w < 0.5) discard;
    uint n = uint(t.z), c = uint(t.w) - 1u;
    vec3 normal = gp_OctDecode(vec2(float(n & 4095u), float(n >> 12u)) / 4095.0 * 2.0 - 1.0);
    vec3 base = vec3(float(c & 255u), float((c >> 8u) & 255u), float(c >> 16u)) / 255.0;
    o_Color = vec4(Shade(base, normal, gp_OctDecode(t.xy)), 1.0);
}
#else
in vec3 v_Normal;
in vec3 v_SparkleNormal;
in vec4 v_Tint;
void main() {
    vec4 base = _Color * v_Tint;
#ifdef STAMP_WRITE
    // x, y: the sparkle normal at full precision (its highlight is sharp); z: the flake normal in
    // 12 + 12 bits; w: 1 + the colour in 8 bits a channel. Whole numbers below 2^24 are exact
    // as floats.
    uvec2 n = uvec2(floor((gp_OctEncode(normalize(v_Normal)) * 0.5 + 0.5) * 4095.0 + 0.5));
    uvec3 c = uvec3(floor(clamp(base.rgb, 0.0, 1.0) * 255.0 + 0.5));
    o_Color = vec4(gp_OctEncode(v_SparkleNormal), float(n.x | (n.y << 12u)),
                   float(1u + (c.r | (c.g << 8u) | (c.b << 16u))));
#else
    o_Color = vec4(Shade(base.rgb, normalize(v_Normal), v_SparkleNormal), base.a);
#endif
}
#endif
#endif
