#pragma once
// CoreVideo's pixel buffers and CoreMedia's sample buffers: reference-counted
// images (32-bit BGRA here) and a decoded sample with its presentation time.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "PlatformLayer/AVFoundation/CMTime.h"

constexpr uint32_t kCVPixelFormatType_32BGRA = 1111970369; // 'BGRA'

// Pixel storage left uninitialised on resize: the decoder writes every byte.
template <class T>
struct UninitialisedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// Rows of a pixel buffer start 64 bytes apart at least, as the platform's
// pixel buffers do: the converter writes whole vectors, and a row of width x 4
// bytes would leave a width that is no multiple of 8 with its right-hand
// pixels unwritten. Readers take bytesPerRow, never width x 4.
constexpr int32_t kCVPixelBufferRowAlignment = 64;

struct CVPixelBuffer
{
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> bytes;
};
using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
using CVImageBufferRef = CVPixelBufferRef;

inline size_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer) { return buffer ? static_cast<size_t>(buffer->width) : 0; }
inline size_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer) { return buffer ? static_cast<size_t>(buffer->height) : 0; }
inline const uint8_t* CVPixelBufferGetBaseAddress(const CVPixelBufferRef& buffer) { return buffer ? buffer->bytes.data() : nullptr; }
inline size_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer) { return buffer ? static_cast<size_t>(buffer->bytesPerRow) : 0; }
// BGRA rows of width x 4 bytes rounded up to kCVPixelBufferRowAlignment.
CVPixelBufferRef CVPixelBufferCreate(int32_t width, int32_t height);

struct CMSampleBuffer
{
    CMTime presentationTime = kCMTimeInvalid;
    CVImageBufferRef imageBuffer;
};
using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;

inline CVImageBufferRef CMSampleBufferGetImageBuffer(const CMSampleBufferRef& sample) { return sample ? sample->imageBuffer : nullptr; }
inline CMTime CMSampleBufferGetPresentationTimeStamp(const CMSampleBufferRef& sample) { return sample ? sample->presentationTime : kCMTimeInvalid; }
