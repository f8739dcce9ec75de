#pragma once
#include <string_view>

// Whether a vertex stage's text places every vertex at exactly
// kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0)):
// gl_Position is written once, either from that product or from a vec4
// declared once as kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0) and
// written nowhere else. Anything else (a second write, a swizzled or
// compound write, a variable handed to a function, a macro over one of
// those names) answers false, so code that works the clip position out on
// the CPU never does it for a program that moves its vertices.
bool HasPlainClipPosition(std::string_view vertexText);
