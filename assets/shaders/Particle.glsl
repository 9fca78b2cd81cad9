// Particles and lines: the unlit shader (_Color times each particle's own colour times _MainTex,
// a soft dot for the default particle material), blended over the scene without writing depth.
#pragma blend alpha
#pragma cull off
#pragma zwrite off
#include "Unlit.glsl"
