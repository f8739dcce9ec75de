#pragma once
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

// One cloned object: its source and its clone.
struct TempRemapPair
{
    InstanceID source;
    InstanceID clone;
};

// Every object of one clone operation, filled during collection and sorted
// by source ID once it is complete; only the sorted table answers lookups.
// Lives for one call on the main thread.
class TempRemapTable
{
public:
    TempRemapTable();

    void Add(InstanceID source, InstanceID clone) { m_Pairs.push_back({source, clone}); }
    void Sort();
    // The clone of source, or kInstanceIDNone when source was not cloned.
    InstanceID FindClone(InstanceID source) const;

    size_t size() const { return m_Pairs.size(); }
    const TempRemapPair* begin() const { return m_Pairs.begin(); }
    const TempRemapPair* end() const { return m_Pairs.end(); }

private:
    dynamic_array<TempRemapPair> m_Pairs;
};

// The remap step's answer for each reference: a source of the table becomes
// its clone, everything else stays as it is.
class RemapFunctorTempRemapTable final : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}

    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    const TempRemapTable* m_Table;
};
