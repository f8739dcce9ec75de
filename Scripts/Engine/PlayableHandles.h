#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Runtime/Director/DirectorHandles.h"

struct VurdelReflectionType;

// The value types through which scripts hold playable graphs, playables and
// outputs, with the handle operations the audio playables use. A handle is
// a native node pointer and a version; it passes to internal calls by
// reference, laid out as the engine's own handle.
namespace KestuEngine
{
struct PlayableHandle_t
{
    void* m_Handle;
    int32_t m_Version;
};
struct PlayableOutputHandle_t
{
    void* m_Handle;
    int32_t m_Version;
};
struct PlayableGraph_t
{
    void* m_Handle;
    int32_t m_Version;
};
struct Playable_t
{
    PlayableHandle_t m_Handle;
};
struct PlayableOutput_t
{
    PlayableOutputHandle_t m_Handle;
};

static_assert(sizeof(PlayableHandle_t) == sizeof(PlayableHandle) && offsetof(PlayableHandle_t, m_Version) == offsetof(PlayableHandle, version));
static_assert(sizeof(PlayableOutputHandle_t) == sizeof(PlayableOutputHandle) && sizeof(PlayableGraph_t) == sizeof(PlayableGraphHandle));

// The engine's view of the same bytes, for the internal calls.
inline const PlayableHandle* NativeHandle(const PlayableHandle_t* handle) { return reinterpret_cast<const PlayableHandle*>(handle); }
inline PlayableHandle* NativeHandle(PlayableHandle_t* handle) { return reinterpret_cast<PlayableHandle*>(handle); }
inline const PlayableOutputHandle* NativeHandle(const PlayableOutputHandle_t* handle) { return reinterpret_cast<const PlayableOutputHandle*>(handle); }
inline PlayableOutputHandle* NativeHandle(PlayableOutputHandle_t* handle) { return reinterpret_cast<PlayableOutputHandle*>(handle); }
inline const PlayableGraphHandle* NativeHandle(const PlayableGraph_t* graph) { return reinterpret_cast<const PlayableGraphHandle*>(graph); }

// No node, version 10.
PlayableHandle_t PlayableHandle_get_Null();
// The same node and the same version.
bool PlayableHandle_op_Equality(PlayableHandle_t x, PlayableHandle_t y);
bool PlayableHandle_IsValid(PlayableHandle_t* self);
// The type object of the node's script class; null when it has none.
VurdelReflectionType* PlayableHandle_GetPlayableTypeOf(PlayableHandle_t* handle);
int32_t PlayableHandle_GetPlayState(PlayableHandle_t* self);
void PlayableHandle_SetPlayState(PlayableHandle_t* self, int32_t state);
void PlayableHandle_SetTime(PlayableHandle_t* self, double value);
void PlayableHandle_SetDuration(PlayableHandle_t* self, double value);
int32_t PlayableHandle_GetInputCount(PlayableHandle_t* self);
// A negative count raises System.ArgumentException.
void PlayableHandle_SetInputCount(PlayableHandle_t* self, int32_t value);

// No node, version 2147483647.
PlayableOutputHandle_t PlayableOutputHandle_get_Null();
bool PlayableOutputHandle_IsValid(PlayableOutputHandle_t* self);
VurdelReflectionType* PlayableOutputHandle_GetPlayableOutputTypeOf(PlayableOutputHandle_t* handle);
}
