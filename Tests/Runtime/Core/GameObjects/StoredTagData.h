#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/Strings/String.h"

// The three lists as a file stores them, written independently of the manager.
struct StoredTagData
{
    dynamic_array<core::string> tags, layers;
    dynamic_array<SortingLayerEntry> sorting;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
        transfer.Align();
        transfer.Transfer(layers, "layers");
        transfer.Align();
        transfer.Transfer(sorting, "m_SortingLayers");
        transfer.Align();
    }
};
