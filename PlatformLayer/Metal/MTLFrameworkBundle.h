#pragma once
#include "PlatformLayer/Metal/MTLObject.h"

// A class of the framework, found by name: what `new` on it makes.
class MTLClass
{
public:
    using Factory = MTLRef<MTLObject> (*)();
    MTLClass(const char* name, Factory factory) : m_Name(name), m_Factory(factory) {}
    const char* name() const { return m_Name; }
    MTLRef<MTLObject> newObject() const { return m_Factory(); }

private:
    const char* m_Name;
    Factory m_Factory;
};

// The loaded framework bundle ("/System/Library/Frameworks/Metal.framework").
// Its class lookup knows the descriptor and option classes; any other name
// gives null.
class MTLFrameworkBundle : public MTLObject
{
public:
    static MTLRef<MTLFrameworkBundle> bundleWithPath(const char* path);
    bool load() { return true; }
    const MTLClass* classNamed(const char* name) const;
};
