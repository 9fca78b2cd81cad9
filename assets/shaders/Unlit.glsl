// A flat colour, optionally textured, times the colour of each instance; no lighting.
#pragma property color _Color 1 1 1 1
#pragma property texture _MainTex white
#include "Common.glsl"

uniform vec4 _Color;
uniform sampler2D _MainTex;

#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Tint;
void main() {
    v_UV = a_UV;
    v_Tint = gp_InstanceColor();
    gl_Position = u_ViewProjection * vec4(gp_ObjectToWorld(a_Position), 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
void main() { o_Color = _Color * v_Tint * texture(_MainTex, v_UV); }
#endif
