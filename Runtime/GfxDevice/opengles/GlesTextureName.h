#pragma once
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

// The record the texture identifier map holds for an OpenGL ES texture: its
// GL name and target come first, whatever the texture code adds after them.
struct GlesTextureName
{
    GLuint name;
    GLenum target;
};
