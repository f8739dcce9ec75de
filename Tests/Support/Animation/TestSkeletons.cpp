/*
 * Builds small skeletons from a list of parent indices and frees them again, both through the
 * caller's allocator. The list overload only converts its arguments; the pointer overload makes
 * every allocation. The destroy function frees each of those blocks separately, so it needs the
 * same allocator.
 */
#include "Tests/Support/Animation/TestSkeletons.h"

#include <string>
#include <vector>

#include "Runtime/Animation/Gaitrix/NameID.h"

namespace gaitrix
{
namespace testing
{
uint32_t TestNodeID(uint32_t node) { return ComputeNameID(("node" + std::to_string(node)).c_str()); }

Skeleton* CreateTestSkeleton(memory::Allocator& allocator, uint32_t count, const int32_t* parents, const uint32_t* ids, bool withAxes)
{
    Skeleton* skeleton = allocator.Construct<Skeleton>();
    skeleton->m_NodeCount = count;
    skeleton->m_NodeIDCount = count;
    skeleton->m_Nodes = allocator.ConstructArray<SkeletonNode>(count);
    skeleton->m_NodeIDs = allocator.ConstructArray<uint32_t>(count);
    if (withAxes)
    {
        skeleton->m_AxesCount = count;
        skeleton->m_Axes = allocator.ConstructArray<SkeletonAxes>(count);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // An axes index of -1 marks a node without a frame; otherwise node 2 uses frame 2.
        skeleton->m_Nodes[i] = SkeletonNode{parents[i], withAxes ? static_cast<int32_t>(i) : -1};
        // When ids is not null it must hold count entries.
        skeleton->m_NodeIDs[i] = ids != nullptr ? ids[i] : TestNodeID(i);
        if (withAxes)
            skeleton->m_Axes[i] = SkeletonAxes{{0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {-1, -1, -1, 0}, {1, 1, 1, 0}, 0.1f, 0};
    }
    return skeleton;
}

Skeleton* CreateTestSkeleton(memory::Allocator& allocator, std::initializer_list<int32_t> parents, std::initializer_list<uint32_t> ids,
                             bool withAxes)
{
    const std::vector<int32_t> parentList(parents);
    const std::vector<uint32_t> idList(ids);
    // An empty ID list becomes null, which selects the generated IDs. The count comes from the
    // parents alone, so a list that is not empty needs one ID per parent.
    return CreateTestSkeleton(allocator, static_cast<uint32_t>(parentList.size()), parentList.data(), idList.empty() ? nullptr : idList.data(),
                              withAxes);
}

void DestroyTestSkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The arrays are reached through the skeleton, so it is freed last.
    allocator.Free(skeleton->m_Axes.Get());
    allocator.Free(skeleton->m_NodeIDs.Get());
    allocator.Free(skeleton->m_Nodes.Get());
    allocator.Free(skeleton);
}
} // namespace testing
} // namespace gaitrix
