// Shared by every shader: the renderer's uniforms, the vertex inputs and object-to-world helpers
// that work the same for single draws (u_Model) and instanced draws (per-instance attributes).
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 u_ViewProjection;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;  // the way the light travels
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_Time;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Tangent;

vec3 gp_Rotate(vec4 q, vec3 v) {
    return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}

#ifdef INSTANCING
layout(location = 4) in vec3 i_Position;
layout(location = 5) in vec3 i_Scale;
layout(location = 6) in vec4 i_Rotation;
layout(location = 7) in vec4 i_Color;  // white unless the batch has a colour per instance

vec3 gp_ObjectToWorld(vec3 p) { return i_Position + gp_Rotate(i_Rotation, p * i_Scale); }
vec3 gp_ObjectToWorldNormal(vec3 n) { return normalize(gp_Rotate(i_Rotation, n / i_Scale)); }
vec3 gp_ObjectToWorldDirection(vec3 d) { return normalize(gp_Rotate(i_Rotation, d * i_Scale)); }
vec3 gp_ObjectOrigin() { return i_Position; }
// Stable for the life of an instance: its orientation.
vec4 gp_InstanceSeed() { return i_Rotation; }
vec4 gp_InstanceColor() { return i_Color; }
#else
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;

vec3 gp_ObjectToWorld(vec3 p) { return (u_Model * vec4(p, 1.0)).xyz; }
vec3 gp_ObjectToWorldNormal(vec3 n) { return normalize(u_NormalMatrix * n); }
vec3 gp_ObjectToWorldDirection(vec3 d) { return normalize(mat3(u_Model) * d); }
vec3 gp_ObjectOrigin() { return u_Model[3].xyz; }
vec4 gp_InstanceSeed() { return vec4(u_Model[0].xyz + u_Model[2].xyz * 1.618, u_Model[1].x); }
vec4 gp_InstanceColor() { return vec4(1.0); }
#endif
#endif

// A random unit vector from a seed.
vec3 gp_HashDirection(vec4 seed) {
    vec3 h = fract(sin(vec3(dot(seed, vec4(12.9898, 78.233, 37.719, 4.581)),
                            dot(seed, vec4(39.346, 11.135, 83.155, 27.413)),
                            dot(seed, vec4(73.156, 52.235, 9.151, 61.773)))) * 43758.5453);
    return normalize(h * 2.0 - 1.0 + vec3(1e-4));
}

// A unit vector as two numbers in -1..1 (octahedral), for storing directions in textures.
vec2 gp_OctEncode(vec3 n) {
    n /= abs(n.x) + abs(n.y) + abs(n.z);
    vec2 e = n.xy;
    if (n.z < 0.0) e = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    return e;
}
vec3 gp_OctDecode(vec2 e) {
    vec3 n = vec3(e, 1.0 - abs(e.x) - abs(e.y));
    float t = max(-n.z, 0.0);
    n.x += n.x >= 0.0 ? -t : t;
    n.y += n.y >= 0.0 ? -t : t;
    return normalize(n);
}
