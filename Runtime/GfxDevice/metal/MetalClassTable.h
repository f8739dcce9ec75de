#pragma once
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"

// The descriptor and option classes, looked up by name in the framework
// bundle once, before the device is built; every descriptor of the back end
// is made from these.
struct MetalClassTable
{
    const MTLClass* depthStencilDescriptor;
    const MTLClass* stencilDescriptor;
    const MTLClass* renderPipelineDescriptor;
    const MTLClass* computePipelineDescriptor;
    const MTLClass* renderPipelineColorAttachmentDescriptor;
    const MTLClass* renderPassDescriptor;
    const MTLClass* renderPassAttachmentDescriptor;
    const MTLClass* renderPassColorAttachmentDescriptor;
    const MTLClass* renderPassDepthAttachmentDescriptor;
    const MTLClass* renderPassStencilAttachmentDescriptor;
    const MTLClass* samplerDescriptor;
    const MTLClass* vertexDescriptor;
    const MTLClass* vertexAttributeDescriptor;
    const MTLClass* vertexBufferLayoutDescriptor;
    const MTLClass* textureDescriptor;
    const MTLClass* compileOptions;
};

// Fills the process's table from the bundle; false (table unchanged) when
// the bundle is missing or lacks a class.
bool LoadMetalClasses(const MTLFrameworkBundle* bundle);
const MetalClassTable& GetMetalClasses();

// `new` on a class of the table, as the type the class makes; null when the
// class was not loaded.
template <class T>
MTLRef<T> MetalNew(const MTLClass* metalClass)
{
    if (metalClass == nullptr)
        return {};
    MTLRef<MTLObject> made = metalClass->newObject();
    return MTLRef<T>(dynamic_cast<T*>(made.get()));
}
