#pragma once
#include <cstdint>

#include "Runtime/Shaders/ShaderPropertySheet.h"

// A sheet with one byte array of per-draw data beside its properties (under
// the temporary-allocation label); HasDynamicData answers whether it holds any.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemoryLabel label) : ShaderPropertySheet(label) {}
    bool HasDynamicData() const override { return !m_DynamicData.empty(); }

    dynamic_array<uint8_t>& GetDynamicData() { return m_DynamicData; }
    const dynamic_array<uint8_t>& GetDynamicData() const { return m_DynamicData; }

private:
    // Parentheses: a brace list would make a one-element array.
    dynamic_array<uint8_t> m_DynamicData = dynamic_array<uint8_t>(kMemTempAlloc);
};
