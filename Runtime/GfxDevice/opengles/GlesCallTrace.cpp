/*
 * Swaps the function pointers in a layer's entry-point table for forwarding functions, one
 * template instance per slot. The constructor copies the table to s_Real before replacing
 * anything; a forwarder reports to the trace in s_Active, then calls the pointer kept in that
 * copy; the destructor writes the copy back. The slot number ties the parts together: it is the
 * pointer's position in GlesEntryPoints, and it also indexes the names and the argument counts.
 */
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
GlesCallTrace* s_Active = nullptr;
// The table as it was before the trace: the forwarding functions call it.
GlesEntryPoints s_Real;

// Reads the table as a plain array of pointer-sized entries, so GlesEntryPoints may hold nothing
// but function pointers. With 8-byte pointers, slot 3 is read at byte 24.
void* SlotAddress(const GlesEntryPoints& table, int32_t slot)
{
    void* address;
    std::memcpy(&address, reinterpret_cast<const char*>(&table) + static_cast<size_t>(slot) * sizeof(void*), sizeof(void*));
    return address;
}

template <typename T>
core::string FormatArgument(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return FormatString("%g", static_cast<double>(value));
    else if constexpr (std::is_pointer_v<T>)
        return FormatString("%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(value)));
    else if constexpr (std::is_signed_v<T>)
        return FormatString("%lld", static_cast<long long>(value));
    else
        return FormatString("%llu", static_cast<unsigned long long>(value));
}

template <typename Function>
struct Forward;

template <typename Result, typename... Arguments>
struct Forward<Result (*)(Arguments...)>
{
    template <int32_t Slot>
    static Result Call(Arguments... arguments)
    {
        if (s_Active != nullptr)
        {
            s_Active->CountCall();
            if (s_Active->IsRecording())
            {
                // The extra empty string keeps the array from having length zero when the entry
                // point takes no arguments.
                const core::string texts[sizeof...(Arguments) + 1] = {FormatArgument(arguments)..., core::string()};
                s_Active->Note(Slot, texts);
            }
        }
        using Real = Result (*)(Arguments...);
        return reinterpret_cast<Real>(SlotAddress(s_Real, Slot))(arguments...);
    }
};

template <typename Function>
void Replace(Function& slot, Function forward)
{
    // A null slot stays null, so code that tests a pointer to see whether a function exists gets
    // the same answer while traced.
    if (slot != nullptr)
        slot = forward;
}

// Argument counts per slot, for the text of a call.
template <typename Function>
struct ArgumentCount;
template <typename Result, typename... Arguments>
struct ArgumentCount<Result (*)(Arguments...)>
{
    static constexpr int32_t value = sizeof...(Arguments);
};

int32_t ArgumentCountOf(int32_t slot)
{
    // Empty slots add a 0, which keeps the later counts at the index of their slot.
    static const int32_t counts[] = {
#define GLES_ENTRY(ret, name, params, load) ArgumentCount<decltype(GlesEntryPoints::name)>::value,
#define GLES_EMPTY(slot) 0,
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
    };
    return counts[slot];
}
} // namespace

GlesCallTrace::GlesCallTrace(GlesLayer& layer) : m_Layer(layer), m_Calls(kMemTempAlloc)
{
    // A second trace replaces nothing and leaves s_Active alone, so its destructor returns early
    // and the first trace's table stays in place.
    if (s_Active != nullptr)
    {
        ErrorString("GlesCallTrace: one trace at a time");
        return;
    }
    s_Active = this;
    GlesEntryPoints& table = layer.GetEntryPoints();
    // The copy must come before the replacing, or each forwarder would find itself in s_Real and
    // recurse without end.
    s_Real = table;
#define GLES_ENTRY(ret, name, params, load) \
    Replace(table.name, &Forward<decltype(GlesEntryPoints::name)>::Call<static_cast<int32_t>(offsetof(GlesEntryPoints, name) / sizeof(void*))>);
#define GLES_EMPTY(slot)
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
}

GlesCallTrace::~GlesCallTrace()
{
    if (s_Active != this)
        return;
    m_Layer.GetEntryPoints() = s_Real;
    s_Active = nullptr;
}

void GlesCallTrace::Note(int32_t slot, const core::string* arguments)
{
    core::string text(kGlesEntryPointNames[slot]);
    text += "(";
    const int32_t count = ArgumentCountOf(slot);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != 0)
            text += ", ";
        text += arguments[i];
    }
    text += ")";
    m_Calls.push_back(text);
}

dynamic_array<core::string> GlesCallTrace::GetCallNames() const
{
    dynamic_array<core::string> names(kMemTempAlloc);
    // Cuts at the first parenthesis: "glBindFramebuffer(36160, 0)" gives "glBindFramebuffer".
    for (const core::string& call : m_Calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

void GlesCallTrace::Clear()
{
    // Only the texts go; the call count runs on.
    m_Calls.clear();
}
