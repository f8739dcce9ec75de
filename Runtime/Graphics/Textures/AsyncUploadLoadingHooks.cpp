// Loading, below the textures, waits for streamed textures' uploads through
// these hooks, connected while the program starts.
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Loading/LoadingHooks.h"

namespace
{
void PendingUpload(const Object& object, AsyncUploadCommand*& command, uint32_t& ticket)
{
    const AsyncUploadTicket upload = GetTextureUploadTicket(GetAsyncUploadManagerPtr(), &object);
    command = upload.command;
    ticket = upload.ticket;
}

constexpr TextureUploadHooks kUploadHooks{
    .pendingUpload = &PendingUpload,
    .isDone = &AsyncUploadManager::IsDone,
    .complete = &CompleteAsyncUpload,
    .scheduleTimeSlice = &ScheduleAsyncUploadTimeSlice,
};

[[maybe_unused]] const bool s_Connected = (SetTextureUploadHooks(&kUploadHooks), true);
}
