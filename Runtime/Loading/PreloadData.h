#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"

// The list of assets a scene needs before its own objects, kept in the
// scene's shared-assets file at path ID 1, with the names of the asset
// bundles those assets depend on.
class PreloadData : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(PreloadData, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit PreloadData(MemoryLabel label);
    ~PreloadData() override;

    bool ClassQuerySlot12() const override { return true; }

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<core::string> m_Dependencies;
};

// The path ID of a shared-assets file's preload data.
constexpr int64_t kPreloadDataPathID = 1;

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Align();
    // Names hold no references: the reference remap skips them by their type.
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Align();
}
