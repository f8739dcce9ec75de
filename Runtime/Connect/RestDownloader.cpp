/*
 * Tracks how a download ended and, in the file variant, stores its body on disk. SetTarget has to
 * prepare the path first; Write then opens the file on its first call and keeps it open until
 * OnComplete or OnError closes it. The base class accepts the bytes and discards them.
 */
#include "Runtime/Connect/RestDownloader.h"

#include "Runtime/Connect/CloudFiles.h"
#include "Runtime/Files/FileUtilities.h"

namespace KestuEngine::CloudWebService
{
size_t RestDownloader::Write(const void*, size_t length) { return length; }

void RestDownloader::OnComplete()
{
    done = true;
    failed = false;
    // Told last, so the listener already sees both flags set.
    if (listener != nullptr)
        listener->OnDownloadFinished(this);
}

void RestDownloader::OnError()
{
    done = true;
    failed = true;
    if (listener != nullptr)
        listener->OnDownloadFinished(this);
}

void RestDownloader::ResetState()
{
    done = false;
    failed = false;
}

RestFileDownloader::~RestFileDownloader()
{
    if (targetReady)
        CloseTarget();
}

void RestFileDownloader::CloseTarget()
{
    if (file.IsOpen())
        file.Close();
    opened = false;
}

bool RestFileDownloader::SetTarget(const core::string& path)
{
    if (targetReady)
        CloseTarget();
    written = 0;
    targetPath = path;
    const size_t slash = path.rfind('/');
    // "a/b/c.txt" makes "a/b"; "c.txt" and "/c.txt" name no folder to make and go straight to the
    // file.
    if (slash != core::string::npos && slash != 0 && !CreateDirectoryRecursive(path.substr(0, slash).c_str()))
    {
        targetReady = false;
        return false;
    }
    targetReady = FileExists(path.c_str()) || CreateFileIfMissing(path.c_str());
    return targetReady;
}

size_t RestFileDownloader::Write(const void* data, size_t length)
{
    if (openFailed)
        return 0;
    if (!opened)
    {
        MarkExcludedFromBackup(targetPath.c_str());
        opened = !targetPath.empty() && file.Open(ResolvePath(targetPath.c_str()).c_str(), kFileModeWrite);
        if (!opened)
        {
            openFailed = true;
            return 0;
        }
    }
    uint64_t count = 0;
    if (length != 0)
        file.Write(length, data, &count);
    // Counts what the file reported as written, which may be less than length.
    written += count;
    return static_cast<size_t>(count);
}

void RestFileDownloader::OnComplete()
{
    // Closed before the base call, because that call tells the listener, which may want to open
    // the finished file.
    if (targetReady)
        CloseTarget();
    RestDownloader::OnComplete();
}

void RestFileDownloader::OnError()
{
    if (targetReady)
        CloseTarget();
    RestDownloader::OnError();
}
} // namespace KestuEngine::CloudWebService
