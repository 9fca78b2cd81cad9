// A flat colour, optionally textured; no lighting.
#pragma property color _Color 1 1 1 1
#pragma property texture _MainTex white
#include "Common.glsl"

uniform vec4 _Color;
uniform sampler2D _MainTex;

#ifdef VERTEX
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = u_ViewProjection * vec4(gp_ObjectToWorld(a_Position), 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = _Color * texture(_MainTex, v_UV); }
#endif
