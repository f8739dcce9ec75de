/*
 * Puts the models in an order where each one follows the models it needs built first, and numbers
 * their methods in that order. Order gathers a dependency set per model, using BuiltDependencies
 * and UsesArrays to walk the resolved type references, then sorts the models and reports a cycle
 * if some cannot be placed. It reads parents, interfaces, fields and methods, so bases and members
 * must be resolved before. It appends to m_Ordered and so expects to find it empty.
 */
#include "PlatformLayer/Vurdel/Metadata/Writer/WriterState.h"

#include <queue>

namespace vurdel::metadata::writer
{
// The models a type needs built before it can be built itself.
void Writer::BuiltDependencies(uint32_t ref, std::set<int>& out)
{
    // A generic instance needs its definition and those arguments that are value types, because
    // such values are stored inline. With both declared here, Foo<Bar> adds Foo and Bar if Bar is
    // a struct, but only Foo if Bar is a class. Loaded classes, arrays, by-reference types and
    // generic parameters add nothing.
    const TypeRef& type = m_Refs[ref];
    if (type.kind == kTypeReferenceDefinition)
    {
        out.insert(static_cast<int>(type.a));
    }
    else if (type.kind == kTypeReferenceGenericInstance)
    {
        BuiltDependencies(type.a, out);
        for (uint32_t i = 0; i < type.c; ++i)
        {
            const uint32_t argument = m_TypeLists[type.b + i];
            if (InfoOf(argument).isValueType)
                BuiltDependencies(argument, out);
        }
    }
}

// Looks through by-reference types and into generic arguments, so Foo<int[]>& counts as using an
// array.
bool Writer::UsesArrays(uint32_t ref)
{
    const TypeRef& type = m_Refs[ref];
    switch (type.kind)
    {
        case kTypeReferenceArray: return true;
        case kTypeReferenceByRef: return UsesArrays(type.a);
        case kTypeReferenceGenericInstance:
            for (uint32_t i = 0; i < type.c; ++i)
            {
                if (UsesArrays(m_TypeLists[type.b + i]))
                    return true;
            }
            return false;
        default: return false;
    }
}

bool Writer::Order()
{
    // Stays -1 when System.Array is not among the declared classes; array users then get no extra
    // dependency.
    int arrayModel = -1;
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        const Model& model = m_Models[i];
        if (m_Images[model.image] == kCorlibImage && model.namespaze == "System" && model.name == "Array" && model.declaring < 0)
            arrayModel = static_cast<int>(i);
    }
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        Model& model = m_Models[i];
        std::set<int>& dependencies = model.dependencies;
        // A nested class always comes after the class that declares it.
        if (model.declaring >= 0)
            dependencies.insert(model.declaring);
        bool arrays = false;
        if (model.parent != kNone)
        {
            BuiltDependencies(model.parent, dependencies);
            arrays = arrays || UsesArrays(model.parent);
        }
        for (uint32_t interfaceRef : model.interfaces)
        {
            BuiltDependencies(interfaceRef, dependencies);
            arrays = arrays || UsesArrays(interfaceRef);
        }
        if (model.underlying != kNone)
            BuiltDependencies(model.underlying, dependencies);
        for (const FieldModel& field : model.fields)
        {
            // Literals have no storage and are skipped. A field of a class type adds no dependency
            // either, which lets two classes hold references to each other without forming a
            // cycle.
            if ((field.flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) == 0 && InfoOf(field.type).isValueType &&
                m_Refs[field.type].kind != kTypeReferenceClassParameter)
                BuiltDependencies(field.type, dependencies);
            arrays = arrays || UsesArrays(field.type);
        }
        // Signatures matter only for arrays; other types named in them put no constraint on the
        // order.
        for (const MethodModel& method : model.methods)
        {
            arrays = arrays || UsesArrays(method.returnType);
            for (uint32_t parameter : method.parameters)
                arrays = arrays || UsesArrays(parameter);
        }
        if (arrays && arrayModel >= 0)
            dependencies.insert(arrayModel);
        // A model can list itself, as System.Array does when its own methods take arrays. Left in,
        // that entry would never be satisfied and would be reported as a cycle.
        dependencies.erase(static_cast<int>(i));
    }

    // Kahn's order, lowest model first among those ready, so the order
    // depends on the declarations only.
    std::vector<std::vector<int>> dependents(m_Models.size());
    // Number of dependencies not yet placed. The sets hold no duplicates, so each dependency is
    // counted once and taken off once.
    std::vector<size_t> waiting(m_Models.size());
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        waiting[i] = m_Models[i].dependencies.size();
        for (int dependency : m_Models[i].dependencies)
            dependents[static_cast<size_t>(dependency)].push_back(static_cast<int>(i));
    }
    // std::greater puts the smallest index on top. If model 0 needs model 2 and model 1 needs
    // nothing, the result is 1, 2, 0.
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (size_t i = 0; i < m_Models.size(); ++i)
    {
        if (waiting[i] == 0)
            ready.push(static_cast<int>(i));
    }
    while (!ready.empty())
    {
        const int next = ready.top();
        ready.pop();
        m_Models[static_cast<size_t>(next)].order = static_cast<uint32_t>(m_Ordered.size());
        m_Ordered.push_back(next);
        for (int dependent : dependents[static_cast<size_t>(next)])
        {
            if (--waiting[static_cast<size_t>(dependent)] == 0)
                ready.push(dependent);
        }
    }
    // Models never placed are on a cycle or depend on one. The one with the lowest index is named
    // in the error.
    if (m_Ordered.size() != m_Models.size())
    {
        for (size_t i = 0; i < m_Models.size(); ++i)
        {
            if (waiting[i] != 0)
                return FailIn(static_cast<int>(i), "its base classes, interfaces or value fields form a cycle");
        }
    }
    // A running total over the sorted models: with 3, 0 and 2 methods, firstMethod becomes 0, 3
    // and 3.
    uint32_t firstMethod = 0;
    for (int index : m_Ordered)
    {
        Model& model = m_Models[static_cast<size_t>(index)];
        model.firstMethod = firstMethod;
        firstMethod += static_cast<uint32_t>(model.methods.size());
    }
    return true;
}
}
