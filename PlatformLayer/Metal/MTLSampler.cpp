/*
 * Copies the sampler settings into the state, one by one since MTLObject forbids copying; a field
 * added to the descriptor needs a line here as well.
 */
#include "PlatformLayer/Metal/MTLSampler.h"

MTLSamplerState::MTLSamplerState(const MTLSamplerDescriptor& descriptor)
{
    m_Descriptor.minFilter = descriptor.minFilter;
    m_Descriptor.magFilter = descriptor.magFilter;
    m_Descriptor.mipFilter = descriptor.mipFilter;
    m_Descriptor.maxAnisotropy = descriptor.maxAnisotropy;
    m_Descriptor.sAddressMode = descriptor.sAddressMode;
    m_Descriptor.tAddressMode = descriptor.tAddressMode;
    m_Descriptor.rAddressMode = descriptor.rAddressMode;
    m_Descriptor.compareFunction = descriptor.compareFunction;
    // Labels the state itself; the stored descriptor stays without a label.
    if (descriptor.hasLabel())
        setLabel(descriptor.label().c_str());
}
