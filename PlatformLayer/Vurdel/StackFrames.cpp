/*
 * Turns the calling thread's record of open managed frames into stack trace text.
 * CaptureStackFrames copies the record into an array held by the exception, and
 * vurdel_exception_get_stack_trace formats that copy later, while vurdel_stack_trace_current
 * formats the live record directly. Both list the innermost recorded frame first, whereas the
 * record itself starts with the outermost.
 */
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"

#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// Each thread has its own record, so reading it needs no lock; constinit guarantees that it is
// initialised without run-time code.
constinit thread_local VurdelFrameStack t_VurdelFrames = {};

namespace vurdel
{
namespace
{
// The depth can be larger than the arrays, so it is capped here; every index used below relies on
// that.
int32_t RecordedDepth()
{
    return std::min(t_VurdelFrames.depth, kVurdelMaxRecordedFrames);
}

// A captured frame: the method and where its body opened the frame. An
// exception keeps these three words per frame in its IntPtr[].
struct CapturedFrame
{
    const VurdelMethod* method;
    // Kept as a bare pointer, so the text must outlive the exception that holds it.
    const char* file;
    intptr_t line;
};
static_assert(sizeof(CapturedFrame) == 3 * sizeof(void*), "three IntPtr elements per frame");

CapturedFrame RecordedFrame(int32_t index)
{
    return CapturedFrame{t_VurdelFrames.frames[index], t_VurdelFrames.files[index], t_VurdelFrames.lines[index]};
}

// One line per frame, innermost first, each ended by a line feed; a frame
// with a source file ends in " in: file:line".
VurdelString* FormatFrames(const CapturedFrame* frames, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        if (frames[i].method == nullptr)
            continue;
        text += FormatFrame(frames[i].method);
        if (frames[i].file != nullptr)
        {
            text += " in: ";
            text += frames[i].file;
            text += ':';
            text += std::to_string(frames[i].line);
        }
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
    // Three elements per frame: a depth of 4 gives 12, and the reader divides by 3 to get 4 back.
    VurdelArray* frames = AllocateArray(arrayClass, static_cast<uintptr_t>(depth) * 3);
    if (frames == nullptr)
        return;
    auto* out = static_cast<CapturedFrame*>(VurdelArrayElements(frames));
    // Reverses the order. At depth 3, out[0] takes frame 2 and out[2] takes frame 0.
    for (int32_t i = 0; i < depth; ++i)
        out[i] = RecordedFrame(depth - 1 - i);
    exception->stackFrames = frames;
}
}

extern "C" {

VurdelString* vurdel_exception_get_stack_trace(VurdelException* exception)
{
    // Null means that nothing was captured; a capture at depth 0 gives an empty string instead.
    if (exception == nullptr || exception->stackFrames == nullptr)
        return nullptr;
    VurdelArray* frames = exception->stackFrames;
    return vurdel::FormatFrames(static_cast<const vurdel::CapturedFrame*>(VurdelArrayElements(frames)), frames->maxLength / 3);
}

VurdelString* vurdel_stack_trace_current(int32_t skipFrames)
{
    const int32_t depth = vurdel::RecordedDepth();
    vurdel::CapturedFrame frames[kVurdelMaxRecordedFrames];
    size_t count = 0;
    // At depth 5 with 2 skipped, i runs 2, 1, 0. A negative skip counts as 0, and one that reaches
    // the depth gives empty text.
    for (int32_t i = depth - 1 - std::max(skipFrames, 0); i >= 0; --i)
        frames[count++] = vurdel::RecordedFrame(i);
    return vurdel::FormatFrames(frames, count);
}

} // extern "C"
