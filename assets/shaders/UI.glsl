// UI quads over the frame: vertex colour times the texture (a sprite, a glyph atlas or white),
// blended, with no depth. The UI mesh carries each vertex's colour in the tangent slot.
#pragma property texture _MainTex white
#pragma blend alpha
#pragma cull off
#pragma zwrite off
#pragma ztest off
#pragma queue 4000
#include "Common.glsl"

uniform sampler2D _MainTex;

#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Tangent;
    gl_Position = u_ViewProjection * vec4(gp_ObjectToWorld(a_Position), 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color * texture(_MainTex, v_UV); }
#endif
