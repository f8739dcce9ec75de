/*
 * Connects a web request to the REST client's body and downloader. The upload side serves its own
 * copy of the body in pieces, with position marking how far it has been read. The download side
 * passes each callback on under one mutex, which Detach also takes to end the forwarding.
 */
#include "Runtime/Connect/WebRequestRestHandlers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Connect/RestDownloader.h"

namespace KestuEngine::CloudWebService
{
WebRequestUploadHandler::WebRequestUploadHandler(const void* bytes, uint64_t byteCount, const core::string& type)
{
    contentType = type;
    if (bytes != nullptr)
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        body.assign(first, first + byteCount);
    }
}

uint32_t WebRequestUploadHandler::Read(void* destination, uint32_t size, uint32_t count)
{
    if (body.empty())
        return kReadFailed;
    if (position >= body.size())
        return 0;
    // Widened before multiplying, so size * count cannot overflow 32 bits. With 10 bytes and
    // position at 8, a request for 4 copies 2 and the next call returns 0. The result counts
    // bytes, not items.
    const uint64_t take = std::min<uint64_t>(static_cast<uint64_t>(size) * count, body.size() - position);
    std::memcpy(destination, body.data() + position, take);
    position += take;
    return static_cast<uint32_t>(take);
}

float WebRequestUploadHandler::GetProgress()
{
    return body.empty() ? 1.0f : static_cast<float>(position) / static_cast<float>(body.size());
}

uint32_t WebRequestDownloadHandler::ReceiveData(const void* bytes, uint32_t length)
{
    Mutex::AutoLock lock(forwarding);
    // Tested under the lock, since Detach sets the flag under it too: a call that gets past this
    // test finishes with the downloader before Detach can return.
    if (IsDetached())
        return 0;
    receivedBytes.fetch_add(length);
    target->Write(bytes, length);
    return length;
}

void WebRequestDownloadHandler::ReceiveContentLength(uint64_t length)
{
    Mutex::AutoLock lock(forwarding);
    if (IsDetached())
        return;
    expectedLength.store(length);
    target->SetContentLength(length);
}

void WebRequestDownloadHandler::CompleteContent()
{
    Mutex::AutoLock lock(forwarding);
    if (IsDetached())
        return;
    done = true;
    // The downloader's listener runs inside this call with the lock held, so a Detach on another
    // thread waits for the listener as well.
    target->OnComplete();
}

void WebRequestDownloadHandler::OnFailed()
{
    Mutex::AutoLock lock(forwarding);
    if (IsDetached())
        return;
    target->OnError();
}

void WebRequestDownloadHandler::Detach()
{
    Mutex::AutoLock lock(forwarding);
    detached.store(true, std::memory_order_release);
}

float WebRequestDownloadHandler::GetProgress()
{
    if (IsDetached())
        return 0.0f;
    if (done)
        return 1.0f;
    // 25 bytes of an announced 100 give 0.25; with no length announced the answer stays at 0.5
    // until done.
    const uint64_t expected = expectedLength.load();
    if (expected != 0)
        return static_cast<float>(receivedBytes.load()) / static_cast<float>(expected);
    return 0.5f;
}
} // namespace KestuEngine::CloudWebService
