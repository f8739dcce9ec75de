/*
 * Serves byte ranges from a memory block, from a window onto another source, or from a file
 * reached through host callbacks or stdio. Each ReadAt cuts the request down with ClampRead,
 * fetches what lies inside, and answers FMOD_ERR_FILE_EOF for a short read while still leaving the
 * delivered count in *read. A caller therefore looks at *read even on that error. A FileSource has
 * to pass Open before it is read, and OpenFileSource hands it out only after that. Its reads seek
 * and then read without a lock, so reads of one source must not overlap.
 */
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "PlatformLayer/FMOD/KitCodecs.h"
#include "PlatformLayer/FMOD/FMODLimits.h"

namespace FMOD::Kit
{
namespace
{
// How many of size bytes at offset lie inside a source of total bytes; false past its end.
bool ClampRead(uint64_t offset, uint32_t size, uint64_t total, uint32_t& count)
{
    // Must come before the subtraction, which would wrap for an offset past the end. An offset
    // equal to total passes and gives a count of 0.
    if (offset > total)
        return false;
    const uint64_t available = total - offset;
    // With total 100, offset 90 and size 16, 10 bytes are available and count becomes 10.
    count = available < size ? static_cast<uint32_t>(available) : size;
    return true;
}

// Without copy only the pointer is kept, so the caller's block must outlive the source.
class MemorySource final : public ByteSource
{
public:
    MemorySource(const void* data, uint64_t size, bool copy) : m_Size(size)
    {
        if (copy)
        {
            m_Copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            m_Data = m_Copy.data();
        }
        else
            m_Data = static_cast<const uint8_t*>(data);
    }
    uint64_t Size() const override { return m_Size; }
    FMOD_RESULT ReadAt(uint64_t offset, uint32_t size, void* buffer, uint32_t* read) override
    {
        *read = 0;
        uint32_t count = 0;
        if (!ClampRead(offset, size, m_Size, count))
            return FMOD_ERR_FILE_EOF;
        std::memcpy(buffer, m_Data + offset, count);
        *read = count;
        return count < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
    }

private:
    std::vector<uint8_t> m_Copy;
    const uint8_t* m_Data;
    uint64_t m_Size;
};

// Byte 0 of the window is byte m_Offset of the inner source, which the shared pointer keeps alive
// as long as the window.
class WindowSource final : public ByteSource
{
public:
    WindowSource(std::shared_ptr<ByteSource> source, uint64_t offset, uint64_t size)
        : m_Source(std::move(source)), m_Offset(offset), m_Size(size) {}
    uint64_t Size() const override { return m_Size; }
    FMOD_RESULT ReadAt(uint64_t offset, uint32_t size, void* buffer, uint32_t* read) override
    {
        *read = 0;
        uint32_t count = 0;
        if (!ClampRead(offset, size, m_Size, count))
            return FMOD_ERR_FILE_EOF;
        // The inner source is asked only for the clamped count, so it can answer FMOD_OK to a read
        // that is short for our caller. In a window of 50 bytes, offset 40 and size 20 ask for 10
        // bytes; the check below turns the OK into end of file, with 10 in *read.
        FMOD_RESULT result = m_Source->ReadAt(m_Offset + offset, count, buffer, read);
        if (result == FMOD_OK && count < size)
            result = FMOD_ERR_FILE_EOF;
        return result;
    }

private:
    std::shared_ptr<ByteSource> m_Source;
    uint64_t m_Offset;
    uint64_t m_Size;
};

// A file through the callbacks, or a plain file when there are none.
class FileSource final : public ByteSource
{
public:
    ~FileSource() override
    {
        if (m_Callbacks.close != nullptr)
            m_Callbacks.close(m_Handle, m_UserData);
        else if (m_File != nullptr)
            std::fclose(m_File);
    }
    FMOD_RESULT Open(const char* name, const FileCallbackSet& callbacks, uint32_t offset, uint32_t length)
    {
        m_Callbacks = callbacks;
        unsigned int fileSize = 0;
        if (callbacks.open != nullptr)
        {
            if (callbacks.read == nullptr || callbacks.seek == nullptr)
                return FMOD_ERR_INVALID_PARAM;
            // A source that has no bytes yet answers "not ready"; it gets a bounded wait.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kOpenTimeoutSeconds);
            // The deadline is looked at only after an attempt has failed, so open is called at
            // least once.
            for (;;)
            {
                FMOD_RESULT result = callbacks.open(name, 0, &fileSize, &m_Handle, &m_UserData);
                if (result == FMOD_OK)
                    break;
                m_Callbacks.close = nullptr; // nothing to close
                if (result != FMOD_ERR_NOTREADY || std::chrono::steady_clock::now() >= deadline)
                    return result;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Puts back the close callback cleared above; without it a handle from a later
                // successful attempt would not be closed by the destructor.
                m_Callbacks = callbacks;
            }
        }
        else
        {
            m_File = std::fopen(name, "rb");
            if (m_File == nullptr)
                return FMOD_ERR_FILE_NOTFOUND;
            if (std::fseek(m_File, 0, SEEK_END) != 0)
                return FMOD_ERR_FILE_BAD;
            const long end = std::ftell(m_File);
            // ftell answers -1 on failure, and sizes are kept in 32 bits here, as the open
            // callback reports them.
            if (end < 0 || static_cast<unsigned long>(end) > 0xFFFFFFFFul)
                return FMOD_ERR_FILE_BAD;
            fileSize = static_cast<unsigned int>(end);
        }
        // The window is kept inside the file; a shorter file leaves a shorter window.
        m_Offset = offset <= fileSize ? offset : fileSize;
        // For a file of 100 bytes, offset 80 and length 50 leave a window of 20; offset 200 leaves
        // an empty one at 100. Length 0 means up to the end of the file.
        const uint64_t rest = fileSize - m_Offset;
        m_Size = (length != 0 && length < rest) ? length : rest;
        return FMOD_OK;
    }
    uint64_t Size() const override { return m_Size; }
    FMOD_RESULT ReadAt(uint64_t offset, uint32_t size, void* buffer, uint32_t* read) override
    {
        *read = 0;
        uint32_t count = 0;
        if (!ClampRead(offset, size, m_Size, count))
            return FMOD_ERR_FILE_EOF;
        const uint64_t position = m_Offset + offset;
        if (position > 0xFFFFFFFFull)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        if (m_Callbacks.open != nullptr)
        {
            FMOD_RESULT result = m_Callbacks.seek(m_Handle, static_cast<unsigned int>(position), m_UserData);
            if (result != FMOD_OK)
                return result;
            uint32_t total = 0;
            // A callback may deliver in pieces. Stopping on zero bytes keeps one that answers OK
            // without data from looping forever.
            while (total < count)
            {
                unsigned int got = 0;
                result = m_Callbacks.read(m_Handle, static_cast<uint8_t*>(buffer) + total, count - total, &got, m_UserData);
                if (got > count - total)
                    got = count - total; // a callback never delivers past what was asked
                total += got;
                if (result != FMOD_OK || got == 0)
                    break;
            }
            *read = total;
            // A callback may report end of file together with the last bytes; when all of count
            // arrived, that is no error. A request cut short by the window still becomes end of
            // file below.
            if (total == count && result == FMOD_ERR_FILE_EOF)
                result = FMOD_OK;
            if (result == FMOD_OK && total < size)
                result = FMOD_ERR_FILE_EOF;
            return result;
        }
        if (std::fseek(m_File, static_cast<long>(position), SEEK_SET) != 0)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        const size_t got = std::fread(buffer, 1, count, m_File);
        *read = static_cast<uint32_t>(got);
        // Compared with size, not count, so a request the window cut short also reports end of
        // file.
        return got < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
    }

private:
    FileCallbackSet m_Callbacks{};
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    std::FILE* m_File = nullptr;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;
};
} // namespace

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, uint64_t size, bool copy)
{
    return std::make_unique<MemorySource>(data, size, copy);
}

std::unique_ptr<ByteSource> MakeWindowSource(std::shared_ptr<ByteSource> source, uint64_t offset, uint64_t size)
{
    return std::make_unique<WindowSource>(std::move(source), offset, size);
}

// out is written only on success; on failure it keeps what it held, and the half-opened source is
// destroyed here.
FMOD_RESULT OpenFileSource(const char* name, const FileCallbackSet& callbacks, uint32_t offset, uint32_t length,
                           std::unique_ptr<ByteSource>& out)
{
    if (name == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto file = std::make_unique<FileSource>();
    FMOD_RESULT result = file->Open(name, callbacks, offset, length);
    if (result != FMOD_OK)
        return result;
    out = std::move(file);
    return FMOD_OK;
}
} // namespace FMOD::Kit
