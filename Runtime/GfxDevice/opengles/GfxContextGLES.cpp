/*
 * Keeps one record per platform GL context and tracks which one is current. Activate points the
 * layer at a context, then finds or creates its record. The device reaches its framebuffers
 * through the current record, and a state reset asks the map for that record's default framebuffer
 * and vertex array. The map owns its records and deletes them when it is destroyed.
 */
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

GfxContextGLES::GfxContextGLES(GfxDeviceGLES& device, GlesLayer& layer, uint64_t key)
    : m_Key(key), m_Layer(layer), m_Framebuffer(device, layer, *this), m_DefaultVertexArray(kGlesNoObject)
{
    if (GetGraphicsCaps().gles.hasVertexArrayObjects)
        m_DefaultVertexArray = m_Layer.GenVertexArray();
}

GfxContextGLES::~GfxContextGLES() = default;

GlesObjectName GfxContextGLES::GetDefaultVertexArray()
{
    // A stored name that GL does not recognise in the current context is replaced here, so callers
    // get a usable vertex array at the cost of one query.
    if (GetGraphicsCaps().gles.hasVertexArrayObjects && !m_Layer.IsVertexArray(m_DefaultVertexArray))
        m_DefaultVertexArray = m_Layer.GenVertexArray();
    return m_DefaultVertexArray;
}

GfxContextMapGLES::GfxContextMapGLES(GfxDeviceGLES& device, GlesLayer& layer)
    : m_Device(device), m_Layer(layer), m_CurrentKey(kGlesNoContext), m_Current(nullptr), m_MasterKey(kGlesNoContext), m_Master(nullptr)
{
}

GfxContextMapGLES::~GfxContextMapGLES()
{
    for (auto& entry : m_Contexts)
        KESTU_DELETE(entry.second, kMemGfxDevice);
}

void GfxContextMapGLES::Activate(uint64_t key)
{
    if (key == kCurrentThreadContext)
    {
        m_Layer.SetCurrentContext(EAGLContext::CurrentContextHandle());
        // After the first registration, key 1 always returns to the master.
        if (!m_Contexts.empty())
        {
            m_CurrentKey = m_MasterKey;
            m_Current = m_Master;
            return;
        }
    }
    else
    {
        m_Layer.SetCurrentContext(key);
    }
    // The null test matters after ForgetCurrent: the existing record must be looked up and made
    // current again.
    if (key == m_CurrentKey && m_Current != nullptr)
        return;
    const auto found = m_Contexts.find(key);
    GfxContextGLES* context;
    if (found != m_Contexts.end())
    {
        context = found->second;
    }
    else
    {
        const bool first = m_Contexts.empty();
        // The constructor can generate a vertex array, so the key's context has to be current in
        // GL by now.
        context = KESTU_NEW(GfxContextGLES, kMemGfxDevice)(m_Device, m_Layer, key);
        m_Contexts.emplace(key, context);
        if (first)
        {
            m_MasterKey = key;
            m_Master = context;
        }
    }
    m_CurrentKey = key;
    m_Current = context;
}

void GfxContextMapGLES::ForgetCurrent()
{
    m_CurrentKey = 0;
    m_Current = nullptr;
}

GlesObjectName GfxContextMapGLES::GetDefaultFramebuffer()
{
    // Between a lost context and the next activation there is no record, and a state reset then
    // gets kGlesNoObject.
    return m_Current != nullptr ? m_Current->GetFramebuffer().GetBackBufferFramebuffer() : kGlesNoObject;
}

GlesObjectName GfxContextMapGLES::GetDefaultVertexArray()
{
    return m_Current != nullptr ? m_Current->GetDefaultVertexArray() : kGlesNoObject;
}
