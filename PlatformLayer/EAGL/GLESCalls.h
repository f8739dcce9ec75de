#pragma once
#include <cstdint>

// The OpenGL ES functions the application shell and the drawables call
// directly (the engine's back end has a table of its own): framebuffers,
// renderbuffers and textures of the display surfaces, their resolve, copy and
// discard, and the frame's read-back. The real table takes the core entry
// points from libGLESv2 and an extension's entry points only once a current
// context lists the extension; tests put a recording table in its place. The
// scalar types are GL's (GLenum and GLuint are uint32_t, GLint and GLsizei
// int32_t). Any thread; a call needs a current context, as GL's do.
struct GLESCalls
{
    const uint8_t* (*glGetString)(uint32_t name);
    void (*glGetIntegerv)(uint32_t name, int32_t* values);
    void (*glGenFramebuffers)(int32_t count, uint32_t* names);
    void (*glDeleteFramebuffers)(int32_t count, const uint32_t* names);
    void (*glBindFramebuffer)(uint32_t target, uint32_t framebuffer);
    void (*glFramebufferRenderbuffer)(uint32_t target, uint32_t attachment, uint32_t renderbufferTarget, uint32_t renderbuffer);
    void (*glFramebufferTexture2D)(uint32_t target, uint32_t attachment, uint32_t textureTarget, uint32_t texture, int32_t level);
    void (*glGenRenderbuffers)(int32_t count, uint32_t* names);
    void (*glDeleteRenderbuffers)(int32_t count, const uint32_t* names);
    void (*glBindRenderbuffer)(uint32_t target, uint32_t renderbuffer);
    void (*glRenderbufferStorage)(uint32_t target, uint32_t internalFormat, int32_t width, int32_t height);
    void (*glRenderbufferStorageMultisample)(uint32_t target, int32_t samples, uint32_t internalFormat, int32_t width, int32_t height);
    void (*glGenTextures)(int32_t count, uint32_t* names);
    void (*glDeleteTextures)(int32_t count, const uint32_t* names);
    void (*glBindTexture)(uint32_t target, uint32_t texture);
    void (*glTexParameteri)(uint32_t target, uint32_t name, int32_t value);
    void (*glTexImage2D)(uint32_t target, int32_t level, int32_t internalFormat, int32_t width, int32_t height, int32_t border,
                         uint32_t format, uint32_t type, const void* pixels);
    void (*glInvalidateFramebuffer)(uint32_t target, int32_t count, const uint32_t* attachments);
    void (*glBlitFramebuffer)(int32_t sourceX0, int32_t sourceY0, int32_t sourceX1, int32_t sourceY1, int32_t destinationX0,
                              int32_t destinationY0, int32_t destinationX1, int32_t destinationY1, uint32_t mask, uint32_t filter);
    void (*glReadPixels)(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format, uint32_t type, void* pixels);
    void (*glFinish)();

    // Extensions: null unless listed ("GL_APPLE_framebuffer_multisample",
    // "GL_EXT_discard_framebuffer").
    void (*glRenderbufferStorageMultisampleAPPLE)(uint32_t target, int32_t samples, uint32_t internalFormat, int32_t width, int32_t height);
    void (*glResolveMultisampleFramebufferAPPLE)();
    void (*glDiscardFramebufferEXT)(uint32_t target, int32_t count, const uint32_t* attachments);
};

// The table in use: the one set for tests, else the real one. The real
// table's extension entries are filled on the first call made while a
// context is current.
const GLESCalls& GetGLESCalls();
// Replaces the table until it is set back with null; the caller keeps the
// table alive meanwhile. For tests, before any other thread calls GL.
void SetGLESCalls(const GLESCalls* calls);
