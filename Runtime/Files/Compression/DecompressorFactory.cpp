/*
 * Turns a stored compression kind into a newly allocated decompressor, or into null when the kind
 * needs none or has no decompressor here.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/Compression/Compression.h"
#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"

IDecompressor* CreateDecompressor(int kind, MemoryLabel label)
{
    switch (kind)
    {
        case kCompressionNone:
            return nullptr;
        case kCompressionLzma:
            return KESTU_NEW(LzmaDecompressor, label)();
        // Both kinds share one class, so the object made for kind 3 also reports kind 2.
        case kCompressionLz4:
        case kCompressionLz4HC:
            return KESTU_NEW(Lz4Decompressor, label)();
        default:
            ErrorString(Format("Decompressing this format (%d) is not supported on this platform.", kind));
            return nullptr;
    }
}
