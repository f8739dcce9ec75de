#pragma once
#include <cstdint>

namespace core
{
class basic_string;
}

namespace gaitrix
{
// The 161 human curves of a humanoid clip in their fixed order (motion and
// root transforms 0-13, goals 14-41, muscles 42-96, left and right fingers
// 97-136, translation DoFs 137-160), the order of a clip's curve index array,
// each with the CRC-32 of its name. Built once by the animation module's
// start-up; the names are released at its clean-up, the IDs stay.
class HumanCurveNameTable
{
public:
    static constexpr int kCount = 161;

    static void Build();
    // The curve whose name has this ID (the first in the table), or -1.
    static int32_t IndexOfID(uint32_t id);
    static void Clear();

    // The name of a curve; empty before Build and after Clear.
    static const core::basic_string& GetName(int index);
    static bool HasNames();
};
} // namespace gaitrix
