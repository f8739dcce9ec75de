#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Runtime/Director/DirectorHandles.h"
#include "Scripts/Engine/ManagedCasts.h"

struct VurdelReflectionType;

// The value types through which scripts hold playable graphs, playables and
// outputs, and the handle operations. A handle is a native node pointer and
// a version; it passes to internal calls by reference, laid out as the
// engine's own handle. Equal handles have the same pointer and version; the
// null handles differ in version only, so neither equals a zeroed handle.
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
    struct Statics
    {
        PlayableHandle_t m_NullPlayable;  // a Playable: its one handle
    };
    PlayableHandle_t m_Handle;
};
struct PlayableOutput_t
{
    struct Statics
    {
        PlayableOutputHandle_t m_NullPlayableOutput;  // a PlayableOutput: its one handle
    };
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
// True only for a boxed PlayableHandle equal to this one.
bool PlayableHandle_Equals(PlayableHandle_t* self, VurdelObject* other);
// The pointer's hash XOR the version's.
int32_t PlayableHandle_GetHashCode(PlayableHandle_t* self);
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

// HandleIsOfType<T>: the node's script class is exactly T.
template <typename T>
bool PlayableHandle_HandleIsOfType(PlayableHandle_t* self)
{
    return PlayableHandle_GetPlayableTypeOf(self) == TypeOf<T>();
}

// No node, version 2147483647.
PlayableOutputHandle_t PlayableOutputHandle_get_Null();
bool PlayableOutputHandle_op_Equality(PlayableOutputHandle_t lhs, PlayableOutputHandle_t rhs);
bool PlayableOutputHandle_Equals(PlayableOutputHandle_t* self, VurdelObject* other);
int32_t PlayableOutputHandle_GetHashCode(PlayableOutputHandle_t* self);
bool PlayableOutputHandle_IsValid(PlayableOutputHandle_t* self);
VurdelReflectionType* PlayableOutputHandle_GetPlayableOutputTypeOf(PlayableOutputHandle_t* handle);

// OutputHandleIsOfType<T>: the output's managed class is exactly T.
template <typename T>
bool PlayableOutputHandle_OutputHandleIsOfType(PlayableOutputHandle_t* self)
{
    return PlayableOutputHandle_GetPlayableOutputTypeOf(self) == TypeOf<T>();
}
}
