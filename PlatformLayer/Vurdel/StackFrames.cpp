#include "PlatformLayer/Vurdel/VurdelStackFrames.h"

#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

constinit thread_local VurdelFrameStack t_VurdelFrames = {};

namespace vurdel
{
namespace
{
int32_t RecordedDepth()
{
    return std::min(t_VurdelFrames.depth, kVurdelMaxRecordedFrames);
}

// One line per frame, innermost first, each ended by a line feed.
VurdelString* FormatFrames(const VurdelMethod* const* frames, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        if (frames[i] == nullptr)
            continue;
        text += FormatFrame(frames[i]);
        text += '\n';
    }
    return vurdel_string_new_len(text.data(), static_cast<uint32_t>(text.size()));
}
}

std::string FormatFrame(const VurdelMethod* method)
{
    std::string text = "at ";
    AppendClassName(text, method->klass);
    text += '.';
    text += method->name;
    text += '(';
    for (uint32_t i = 0; i < method->parameterCount; ++i)
    {
        if (i > 0)
            text += ',';
        AppendTypeName(text, method->parameters[i].type);
    }
    text += ')';
    return text;
}

void CaptureStackFrames(VurdelException* exception)
{
    const int32_t depth = RecordedDepth();
    VurdelClass* arrayClass = ArrayClassOf(Corlib().intPtr);
    VurdelArray* frames = AllocateArray(arrayClass, static_cast<uintptr_t>(depth));
    if (frames == nullptr)
        return;
    const VurdelMethod** out = static_cast<const VurdelMethod**>(VurdelArrayElements(frames));
    for (int32_t i = 0; i < depth; ++i)
        out[i] = t_VurdelFrames.frames[depth - 1 - i];
    exception->stackFrames = frames;
}
}

extern "C" {

VurdelString* vurdel_exception_get_stack_trace(VurdelException* exception)
{
    if (exception == nullptr || exception->stackFrames == nullptr)
        return nullptr;
    VurdelArray* frames = exception->stackFrames;
    return vurdel::FormatFrames(static_cast<const VurdelMethod* const*>(VurdelArrayElements(frames)), frames->maxLength);
}

VurdelString* vurdel_stack_trace_current(int32_t skipFrames)
{
    const int32_t depth = vurdel::RecordedDepth();
    const VurdelMethod* frames[kVurdelMaxRecordedFrames];
    size_t count = 0;
    for (int32_t i = depth - 1 - std::max(skipFrames, 0); i >= 0; --i)
        frames[count++] = t_VurdelFrames.frames[i];
    return vurdel::FormatFrames(frames, count);
}

} // extern "C"
