/*
 * Presents a byte range of a file as if it were a whole video, and answers the platform's
 * resource-loading requests from it. Positions given by callers count from the start of the range;
 * the provider adds its offset on the way to the file and cuts reads off at the range's end. Init
 * has to succeed before reads return data. The serving function uses positioned reads and passes
 * pooled buffers to the request without copying them.
 */
#include "Runtime/Video/VideoDataProvider.h"

#include <algorithm>

#include "PlatformLayer/AVFoundation/AVAssetResourceLoader.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Video/MediaBufferPool.h"
#include "Runtime/Video/VideoLimits.h"

VideoDataFileProvider::~VideoDataFileProvider() { CloseFile(); }

// May be called repeatedly: the null pointer marks the closed state, which the read functions test
// as well.
void VideoDataFileProvider::CloseFile()
{
    if (m_File == nullptr)
        return;
    m_File->Close();
    KESTU_DELETE(m_File, kMemVideo);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const char* path, uint64_t offset, uint64_t size)
{
    // Init can be used again on an open provider. The old file and size go first, so after a
    // failure reads return 0 instead of old data.
    CloseFile();
    m_Size = 0;
    if (path == nullptr)
        return false;
    const core::string resolved = ResolvePath(path);
    m_File = KESTU_NEW(File, kMemVideo)();
    if (!m_File->Open(resolved.c_str(), kFileModeRead))
    {
        CloseFile();
        return false;
    }
    const uint64_t length = m_File->GetFileLength();
    // To the end of the file from past its end would make the size wrap.
    if (size == 0 && offset > length)
    {
        CloseFile();
        return false;
    }
    // With a file of 1000 bytes and offset 200, size 0 gives 800. An offset equal to the length
    // gives an empty range, which is accepted.
    m_Size = size == 0 ? length - offset : size;
    m_Offset = offset;
    m_Path = resolved;
    // Needs m_Offset to be set already, since Seek adds it.
    Seek(0);
    return true;
}

uint64_t VideoDataFileProvider::Read(uint64_t count, void* buffer)
{
    if (m_File == nullptr)
        return 0;
    const uint64_t position = GetPosition();
    // Ends the read at the range's end and keeps the unsigned subtraction below from wrapping.
    // With size 800 and position 700, a request for 500 bytes reads 100.
    if (position >= m_Size)
        return 0;
    return m_File->Read(buffer, std::min(m_Size - position, count));
}

// Takes its place from the argument and not from GetPosition, so consecutive calls need no Seek
// between them.
uint64_t VideoDataFileProvider::ReadAt(uint64_t offset, uint64_t count, void* buffer)
{
    if (m_File == nullptr || offset >= m_Size)
        return 0;
    return m_File->Read(m_Offset + offset, buffer, std::min(m_Size - offset, count));
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr)
        return false;
    // A read of zero bytes at the absolute position serves as the seek. The position is not
    // checked against the size; a later Read past the end returns 0.
    m_File->Read(m_Offset + position, nullptr, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    if (m_File == nullptr)
        return 0;
    return m_File->GetPosition() - m_Offset;
}

bool ServeVideoResourceRequest(VideoDataProvider& provider, const std::atomic<bool>& tracksReady, AVAssetResourceLoadingRequest& request)
{
    if (URLSchemeOf(request.requestURL()) != kVideoResourceScheme)
        return false;
    if (AVAssetResourceLoadingContentInformationRequest* info = request.contentInformationRequest())
    {
        info->contentType = "public.mpeg-4";
        info->contentLength = static_cast<int64_t>(provider.GetSize());
        info->byteRangeAccessSupported = true;
    }
    const AVAssetResourceLoadingDataRequest* data = request.dataRequest();
    if (data == nullptr)
        return true;
    // Checked before the casts, which would turn a negative value into a huge unsigned one.
    if (data->requestedLength < 0 || data->requestedOffset < 0)
        return false;
    const uint64_t requested = static_cast<uint64_t>(data->requestedLength);
    uint64_t remaining = requested;
    uint64_t position = static_cast<uint64_t>(data->requestedOffset);
    bool failed = false;
    for (;;)
    {
        // A request for 300 KiB with 128 KiB buffers goes out as 128, 128 and 44 KiB. A short read
        // is no error: the next round continues where it stopped.
        const uint64_t chunk = std::min<uint64_t>(remaining, kMediaBufferSize);
        void* buffer = AcquireMediaBuffer();
        const uint64_t read = provider.ReadAt(position, chunk, buffer);
        // From here the data object owns the buffer and its deleter returns it to the pool. This
        // also holds after a failed read, when the piece is dropped at the end of the round.
        std::shared_ptr<NSData> piece = NSData::initWithBytesNoCopy(buffer, static_cast<size_t>(read), [](void* bytes, size_t) { ReturnMediaBuffer(bytes); });
        // Nothing read counts as failure only if something was asked for, so a request of length 0
        // is answered with an empty piece and finished.
        failed = read == 0 && chunk != 0;
        if (!failed)
        {
            request.respondWithData(std::move(piece));
            remaining -= read;
            position += read;
        }
        // Written on the main thread, read here without a lock.
        const bool ready = tracksReady.load(std::memory_order_relaxed);
        // Tested after a piece has been sent, so each call makes some progress even when the
        // tracks are ready. The read-ahead limit counts bytes delivered in this call.
        if (ready || failed || remaining == 0 || request.isCancelled() || requested - remaining >= kResourceRequestReadAhead)
            break;
    }
    if (failed)
        return false;
    request.finishLoading();
    return true;
}
