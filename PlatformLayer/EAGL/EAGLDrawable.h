#pragma once
#include <cstdint>
#include <string>

class EAGLContext;

// The colour formats a drawable may ask for.
inline constexpr const char kEAGLColorFormatRGBA8[] = "EAGLColorFormatRGBA8";
inline constexpr const char kEAGLColorFormatRGB565[] = "EAGLColorFormat565";

// What a drawable asks of the storage a context gives it: whether the
// contents are kept after a present, and the colour format. The storage is
// 8-bit RGBA whatever the format asks.
struct EAGLDrawableProperties
{
    bool retainedBacking = false;
    std::string colorFormat = kEAGLColorFormatRGBA8;
};

// Something a context's renderbuffer can take its storage from and hand its
// frames to (the platform's layers). One renderbuffer of one context holds a
// drawable's storage at a time.
class EAGLDrawable
{
public:
    // The storage's size in pixels.
    virtual void GetDrawableSize(int32_t& width, int32_t& height) const = 0;
    // The renderbuffer of the context holds the drawable's storage now, at the
    // size; a null context: the drawable has no storage any more. Called on
    // the thread where the context is current.
    virtual void DrawableStorageChanged(EAGLContext* context, uint32_t renderbuffer, int32_t width, int32_t height) = 0;
    // The frame in the renderbuffer is handed over, with the context current
    // on the calling thread (the thread that renders). Whether it was shown.
    virtual bool PresentDrawable(EAGLContext& context, uint32_t renderbuffer) = 0;

protected:
    ~EAGLDrawable() = default;
};
