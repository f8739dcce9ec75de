/*
 * Tests a constant's addresses, counts and indices and keeps the first failure as text. Place,
 * Index and Count return false at once when an error is already held, so a caller may run many
 * checks in a row and look at Failed at the end.
 */
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecker.h"

#include "Runtime/Core/Strings/Format.h"

namespace gaitrix
{
void BlobExtent::AddRange(const void* begin, size_t size)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(begin);
    m_Ranges.push_back(Range{start, start + size});
}

bool BlobExtent::Contains(const void* begin, uint64_t size) const
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(begin);
    for (const Range& range : m_Ranges)
    {
        // The size is compared with the room left, as start + size could wrap around. In a range
        // from 100 to 200, start 190 leaves 10 bytes, so size 10 passes and 11 fails.
        if (start >= range.begin && start <= range.end && size <= range.end - start)
            return true;
    }
    return false;
}

bool ConstantChecker::Place(const void* address, uint64_t size, size_t alignment, const char* field)
{
    if (Failed())
        return false;
    if (reinterpret_cast<uintptr_t>(address) % alignment != 0)
        return Fail(field, "is misaligned");
    if (!m_Extent.Contains(address, size))
        return Fail(field, "lies outside the constant's data");
    return true;
}

bool ConstantChecker::Index(int32_t index, uint32_t count, const char* field, bool optional)
{
    if (Failed())
        return false;
    if (index == -1 && optional)
        return true;
    // The sign is tested before the cast, which would turn -2 into a huge count. Only -1 can be
    // optional.
    if (index < 0 || static_cast<uint32_t>(index) >= count)
        return Fail(field, FormatString("holds index %d of a table of %u", index, count).c_str());
    return true;
}

bool ConstantChecker::Count(uint32_t count, uint32_t expected, const char* field)
{
    if (Failed())
        return false;
    if (count != expected)
        return Fail(field, FormatString("holds %u entries where %u are needed", count, expected).c_str());
    return true;
}

bool ConstantChecker::Fail(const char* field, const char* problem)
{
    if (!Failed())
        m_Error = FormatString("%s %s", field, problem);
    return false;
}
} // namespace gaitrix
