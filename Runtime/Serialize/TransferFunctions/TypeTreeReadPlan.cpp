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

const TypeTreeReadPlan* FindTypeTreeReadPlan(const TypeTree& tree, uint32_t rootIndex, const void* classTag, const char* rootTypeName,
                                             int32_t flags)
{
    for (const TypeTreeReadPlan* plan = tree.GetReadPlans(); plan != nullptr; plan = plan->next)
    {
        if (plan->rootIndex == rootIndex && plan->classTag == classTag && plan->flags == flags &&
            std::strcmp(plan->rootTypeName.data(), rootTypeName) == 0)
            return plan;
    }
    return nullptr;
}

TypeTreeReadPlan* CreateTypeTreeReadPlan(TypeTreeCursor root, const void* classTag, const char* rootTypeName, int32_t flags)
{
    const MemoryLabel label = root.GetTree()->GetMemoryLabel();
    TypeTreeReadPlan* plan = KESTU_NEW(TypeTreeReadPlan, label)(label);
    plan->rootIndex = root.GetNodeIndex();
    plan->classTag = classTag;
    plan->flags = flags;
    plan->rootTypeName.assign(rootTypeName, rootTypeName + std::strlen(rootTypeName) + 1);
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
