#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Object;
struct AsyncUploadCommand;

// What loading needs of two systems above it. Streamed textures upload while
// their objects wait for integration, and the preload thread runs as a thread
// of the scripting runtime (a loaded object's constructor may run managed
// code). The texture library and the scripting bridge fill these tables while
// the program starts; without them nothing uploads and the thread stays
// native.

struct TextureUploadHooks
{
    // The upload still running for the object (a texture), or ticket 0.
    void (*pendingUpload)(const Object& object, AsyncUploadCommand*& command, uint32_t& ticket);
    // The upload's fence has moved past the ticket. Main thread.
    bool (*isDone)(const AsyncUploadCommand* command, uint32_t ticket);
    // Blocks until the upload is done. Main thread.
    void (*complete)(const AsyncUploadCommand* command, uint32_t ticket);
    // Lets uploads run for one time slice. Main thread.
    void (*scheduleTimeSlice)();
};

struct LoadingThreadHooks
{
    // Main thread, before the preload thread starts.
    ScriptingDomainPtr (*currentDomain)();
    // On the preload thread.
    ScriptingThreadPtr (*attach)(ScriptingDomainPtr domain);
    void (*detach)(ScriptingThreadPtr thread);
};

// The procedural-texture system, when one exists; every entry does nothing
// (and answers false) without it. Main thread.
struct ProceduralTextureHooks
{
    bool (*isProcessing)();
    void (*update)(bool blocking);
    void (*waitForCompletion)();
};

// Main thread, at start-up; null removes a table.
void SetTextureUploadHooks(const TextureUploadHooks* hooks);
void SetProceduralTextureHooks(const ProceduralTextureHooks* hooks);
const ProceduralTextureHooks& GetProceduralTextureHooks();
// Whether procedural textures are still being generated.
bool ProceduralTexturesAreProcessing();
void SetLoadingThreadHooks(const LoadingThreadHooks* hooks);
// Tables with every entry null until they are filled.
const TextureUploadHooks& GetTextureUploadHooks();
const LoadingThreadHooks& GetLoadingThreadHooks();
