#include "Runtime/Serialize/TransferFunctions/TypeTreeReadPlan.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
bool StreamSafeSubtree(TypeTreeCursor node)
{
    const TypeTreeNode& record = node.GetNode();
    if (record.m_Version != 1)
        return false;
    if (record.m_IsArray != 0)
    {
        // "size", then the element: a plain value, not a bool (the stream
        // back end copies those bytes unnormalised).
        const TypeTreeCursor element = node.FirstChild().Next();
        if (!element.IsValid() || element.FirstChild().IsValid() || element.GetNode().m_ByteSize <= 0 ||
            TypeTreeStringEquals(element.Type(), "bool"))
            return false;
    }
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
    {
        if (!StreamSafeSubtree(child))
            return false;
    }
    return true;
}
}

TypeTreeReadPlan* CreateTypeTreeReadPlan(TypeTreeCursor root, const void* classTag, const char* rootTypeName, int32_t flags)
{
    const MemoryLabel label = root.GetTree()->GetMemoryLabel();
    TypeTreeReadPlan* plan = KESTU_NEW(TypeTreeReadPlan, label)(label);
    plan->rootIndex = root.GetNodeIndex();
    plan->classTag = classTag;
    plan->flags = flags;
    plan->rootTypeName.assign(rootTypeName, rootTypeName + std::strlen(rootTypeName) + 1);
    plan->rootTypeNameText = rootTypeName;
    for (TypeTreeCursor child = root.FirstChild(); child.IsValid(); child = child.Next())
        plan->children.push_back(child.GetNodeIndex());
    return plan;
}

void PublishTypeTreeReadPlan(TypeTree& tree, TypeTreeReadPlan* plan)
{
    if (FindTypeTreeReadPlan(tree, plan->rootIndex, plan->classTag, plan->rootTypeName.data(), plan->flags) != nullptr ||
        !tree.AddReadPlan(plan))
        DestroyTypeTreeReadPlan(plan);
}

void DestroyTypeTreeReadPlan(TypeTreeReadPlan* plan)
{
    if (plan == nullptr)
        return;
    const MemoryLabel label = plan->children.get_memory_label();
    KESTU_DELETE(plan, label);
}

void CompileTypeTreeReadRuns(TypeTreeReadPlan& plan)
{
    const auto plain = [&](size_t i) { return plan.steps[i].kind == kTypeTreeReadStepStream && plan.steps[i].plainSize != 0; };
    const size_t count = plan.steps.size();
    for (size_t first = 0; first < count; ++first)
    {
        if (!plain(first))
            continue;
        // A run ends at padding, at a field that is not plain, or where the
        // next stored field is not the next one read.
        size_t last = first;
        uint32_t bytes = 0;
        for (;;)
        {
            TypeTreeReadStep& step = plan.steps[last];
            step.runOffset = bytes;
            bytes += step.plainSize;
            const size_t next = last + 1;
            if (step.alignAfter || next == count || next - first == 0xFFFF || !plain(next) || plan.steps[next].storedOrdinal != step.storedOrdinal + 1 ||
                plan.steps[next].resumeBefore != plan.children[static_cast<size_t>(step.storedOrdinal)])
                break;
            last = next;
        }
        plan.steps[first].runSteps = static_cast<uint16_t>(last - first + 1);
        plan.steps[first].runBytes = bytes;
        first = last;
    }
}

namespace
{
constexpr uint32_t kSkipWalkFlags = kMetaFlagAlignBytes | kMetaFlagAnyChildAlignsBytes;

// Skipped by adding its size, with no padding to place.
bool SkipsByItsSize(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlags & kSkipWalkFlags) == 0;
}

// Skipped without reading anything: its size is fixed (padding aside).
bool SkipsWithoutReading(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlags & kMetaFlagAnyChildAlignsBytes) == 0;
}

void CompileSkip(TypeTreeReadStep& step, const TypeTreeReadPlan& plan, const TypeTree& tree, uint32_t first)
{
    step.skipFirst = first;
    step.skipBytes = 0;
    step.skipWalks = false;
    step.skipReads = false;
    uint64_t bytes = 0;
    for (uint32_t ordinal = first; ordinal < static_cast<uint32_t>(step.storedOrdinal); ++ordinal)
    {
        const TypeTreeNode& node = tree.GetNode(plan.children[ordinal]);
        if (!SkipsByItsSize(node))
            step.skipWalks = true;
        if (!SkipsWithoutReading(node))
            step.skipReads = true;
        else
            bytes += static_cast<uint64_t>(node.m_ByteSize);
    }
    if (bytes > 0xFFFFFFFFu)
        step.skipWalks = true;
    if (!step.skipWalks)
        step.skipBytes = static_cast<uint32_t>(bytes);
}
}

bool CompileTypeTreeReadPlacements(TypeTreeReadPlan& plan, TypeTreeCursor root)
{
    const TypeTree& tree = *root.GetTree();
    bool allSkipWithoutReading = true;
    for (const uint32_t child : plan.children)
        allSkipWithoutReading = allSkipWithoutReading && SkipsWithoutReading(tree.GetNode(child));
    // The stored child the search resumes at, as the steps before left it.
    int32_t previous = -1;
    for (TypeTreeReadStep& step : plan.steps)
    {
        step.placement = kTypeTreeReadPlaceSearch;
        step.quickAfter = false;
        step.quickPlainSize = 0;
        step.quick = step.kind == kTypeTreeReadStepMissing ? kTypeTreeReadQuickMissing : kTypeTreeReadQuickNone;
        step.storedNode = step.storedFirstChild = kNoTypeTreeNode;
        const uint32_t resume = previous >= 0 ? plan.children[static_cast<size_t>(previous)]
                                              : (plan.children.empty() ? kNoTypeTreeNode : plan.children[0]);
        if (step.resumeBefore != resume)
            return false;
        if (step.kind == kTypeTreeReadStepMissing)
            continue;
        if (step.storedOrdinal < 0)
            return false;
        const int32_t found = step.storedOrdinal;
        const TypeTreeCursor stored(root.GetTree(), plan.children[static_cast<size_t>(found)]);
        const TypeTreeNode& node = stored.GetNode();
        step.storedNode = stored.GetNodeIndex();
        const TypeTreeCursor firstChild = stored.FirstChild();
        step.storedFirstChild = firstChild.IsValid() ? firstChild.GetNodeIndex() : kNoTypeTreeNode;
        const bool placeable = step.kind == kTypeTreeReadStepStream || (step.kind == kTypeTreeReadStepConvert && SkipsWithoutReading(node));
        if (step.kind == kTypeTreeReadStepConvert)
            step.storedBytes = node.m_ByteSize > 0 ? static_cast<uint32_t>(node.m_ByteSize) : 0;
        if (placeable)
        {
            // The search goes forward from its resume point first, by name
            // alone; only then from the first child, by earlier names too
            // (after skipping the rest, which must read nothing to be left out).
            const bool sameName = TypeTreeStringEquals(stored.Name(), step.name);
            if (sameName && found == previous)
            {
                step.placement = kTypeTreeReadPlaceAgain;
            }
            else if (sameName && found > previous)
            {
                step.placement = kTypeTreeReadPlaceAfter;
                CompileSkip(step, plan, tree, static_cast<uint32_t>(previous + 1));
            }
            else if (allSkipWithoutReading)
            {
                step.placement = kTypeTreeReadPlaceFromStart;
                CompileSkip(step, plan, tree, 0);
            }
        }
        step.quickAfter = step.placement == kTypeTreeReadPlaceAfter && !step.skipWalks;
        if (step.quickAfter && step.kind == kTypeTreeReadStepStream)
            step.quickPlainSize = step.plainSize;
        if (step.quickAfter)
        {
            if (step.quickPlainSize != 0)
                step.quick = kTypeTreeReadQuickPlain;
            else if (step.kind == kTypeTreeReadStepStream && step.plainSize == 0)
                step.quick = kTypeTreeReadQuickStream;
            else if (step.kind == kTypeTreeReadStepConvert)
                step.quick = kTypeTreeReadQuickConvert;
        }
        previous = found;
    }
    for (size_t i = 0; i < plan.steps.size(); ++i)
        plan.steps[i].follower = i + 1 < plan.steps.size() ? &plan.steps[i + 1] : &kNoTypeTreeReadStep;
    return true;
}

int32_t FindTypeTreeReadPlanChild(const TypeTreeReadPlan& plan, TypeTreeCursor child)
{
    if (!child.IsValid())
        return -1;
    for (size_t i = 0; i < plan.children.size(); ++i)
    {
        if (plan.children[i] == child.GetNodeIndex())
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool StreamReadsStoredFieldAlike(TypeTreeCursor stored, TypeTreeCursor current)
{
    const TypeTreeNode& a = stored.GetNode();
    const TypeTreeNode& b = current.GetNode();
    if (a.m_ByteSize != b.m_ByteSize || a.m_Version != b.m_Version || a.m_IsArray != b.m_IsArray ||
        !TypeTreeStringEquals(stored.Type(), current.Type()))
        return false;
    TypeTreeCursor ca = stored.FirstChild();
    TypeTreeCursor cb = current.FirstChild();
    while (ca.IsValid() && cb.IsValid())
    {
        if (!EqualTypeTrees(ca, cb))
            return false;
        ca = ca.Next();
        cb = cb.Next();
    }
    return !ca.IsValid() && !cb.IsValid() && StreamSafeSubtree(stored);
}
