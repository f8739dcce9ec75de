#pragma once
// The transfer function of RectTransform: the Transform fields, then the
// rectangle values. Every read leaves the rectangle to be recomputed.
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/TransformTransfer.h"

template <class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
    if constexpr (TransferFunction::IsReading())
        m_Dirty = 1;
}

