/*
 * Pins down which vertex shader texts HasPlainClipPosition accepts: those whose one write to
 * gl_Position is the view-projection matrix times the world position, with a w of 1. Each case is
 * a shader body put behind a common head of declarations and paired with the expected verdict. The
 * check works on text alone, so no GL context is needed. The refused cases are near misses, each
 * breaking a single condition.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlslClipPosition.h"

namespace
{
// Declares the attribute and both matrices, so that a body can use them without repeating them.
// Bodies add their own outputs, macros or functions after it.
constexpr const char* kHead = "#version 300 es\nin highp vec4 _glesVertex;\nuniform highp mat4 kestu_ObjectToWorld;\nuniform highp mat4 kestu_MatrixVP;\n";

std::string Text(const char* body) { return std::string(kHead) + body; }
} // namespace

TEST(GlslClipPosition, OnlyTheViewProjectionOfTheWorldPositionCountsAsPlain)
{
    // The accepted rows differ in form only: the product inline, through a variable, or with other
    // spacing. Reading gl_Position or the variable afterwards is allowed, and the assignment
    // inside a comment in the second row must not count as a write. In the refused rows the
    // position may differ from the plain product, as with `world++`, a call taking `world` as
    // inout, or a macro that renames a matrix. "Written from a copy" is refused although its value
    // would be the same, which shows that the check matches a form and does not follow values.
    const struct
    {
        const char* body;
        bool plain;
        const char* why;
    } cases[] = {
        {"void main()\n{\n    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));\n}\n", true, "the product inline"},
        {"out highp vec4 screenPos;\nvoid main()\n{\n    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);\n"
         "    gl_Position = kestu_MatrixVP * world;\n    screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);\n"
         "    highp float x = world.x; // world = something else\n}\n",
         true, "through a variable, both only read afterwards (comments ignored)"},
        {"void main()\n{\n  highp vec4 world=kestu_ObjectToWorld*vec4( _glesVertex.xyz,1.0 );\n  gl_Position=kestu_MatrixVP*world;\n}\n", true,
         "spacing does not matter"},
        {"void main()\n{\n    gl_Position = kestu_MatrixVP * vec4(_glesVertex.xyz, 1.0);\n}\n", false, "no world matrix"},
        {"void main()\n{\n    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);\n    world.xyz -= vec3(0.1);\n"
         "    gl_Position = kestu_MatrixVP * world;\n}\n",
         false, "the variable moved"},
        {"void main()\n{\n    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);\n    world++;\n"
         "    gl_Position = kestu_MatrixVP * world;\n}\n",
         false, "the variable incremented"},
        {"void Bend(inout highp vec4 p) { p.x += 1.0; }\nvoid main()\n{\n    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);\n"
         "    Bend(world);\n    gl_Position = kestu_MatrixVP * world;\n}\n",
         false, "the variable handed to a function"},
        {"void main()\n{\n    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));\n    gl_Position.z += 0.01;\n}\n", false,
         "a second, compound write"},
        {"void main()\n{\n    highp vec4 clip = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));\n    gl_Position = clip;\n}\n", false,
         "written from a copy"},
        {"void main()\n{\n#ifdef A\n    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));\n#else\n"
         "    gl_Position = vec4(0.0);\n#endif\n}\n",
         false, "another write in another branch"},
        {"#define kestu_MatrixVP kestu_MatrixV\nuniform highp mat4 kestu_MatrixV;\nvoid main()\n{\n"
         "    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));\n}\n",
         false, "a macro over one of the names"},
        {"void main()\n{\n    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);\n    highp vec4 world2 = world;\n"
         "    gl_Position = kestu_MatrixVP * world2;\n}\n",
         false, "a variable not declared from the product"},
        {"void main()\n{\n    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 0.5);\n    gl_Position = kestu_MatrixVP * world;\n}\n", false,
         "a w other than 1"},
        {"void main()\n{\n    gl_Position[2] = 1.0;\n    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));\n}\n", false,
         "an indexed write"},
        {"void main()\n{\n}\n", false, "no write at all"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and `why` names the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(HasPlainClipPosition(Text(c.body)), c.plain) << c.why;
}
