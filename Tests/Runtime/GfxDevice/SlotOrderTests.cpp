#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// The slot of a virtual operation, read from its member pointer as the
// Itanium C++ ABI lays it out (1 + the byte offset in the table), and the
// table of GfxDevice itself (its key function, the destructor, emits it).
extern "C" void* const _ZTV9GfxDevice[];

namespace
{
template <typename Member>
int SlotOf(Member member)
{
    struct Representation
    {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } representation;
    static_assert(sizeof(member) == sizeof(representation));
    std::memcpy(&representation, &member, sizeof(representation));
    return static_cast<int>((representation.pointer - 1) / sizeof(void*));
}

// After the offset to the top and the type information.
void* const* BaseTable() { return _ZTV9GfxDevice + 2; }
void* const* TableOf(const GfxDevice& device) { return *reinterpret_cast<void* const* const*>(&device); }

TEST(GfxDeviceSlots, EveryOperationSitsAtItsSlot)
{
#define GFX_DEVICE_SLOT(slot, Name) EXPECT_EQ(SlotOf(&GfxDevice::Name), slot) << #Name;
#include "Runtime/GfxDevice/GfxDeviceSlots.inc"
#undef GFX_DEVICE_SLOT
    EXPECT_EQ(SlotOf(&GfxThreadableDevice::OnRenderThreadStart), kGfxDeviceSlotCount);
    EXPECT_EQ(SlotOf(&GfxThreadableDevice::SetShadersThreadable), kGfxDeviceSlotCount + 1);
}

TEST(GfxDeviceSlots, TheRecordingDeviceOverridesEveryOperation)
{
    const RecordingGfxDevice device;
    void* const* recording = TableOf(device);
    for (int slot = 2; slot < kGfxDeviceSlotCount; ++slot)
        EXPECT_NE(recording[slot], BaseTable()[slot]) << "slot " << slot;
}
}
