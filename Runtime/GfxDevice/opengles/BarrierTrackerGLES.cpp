#include "Runtime/GfxDevice/opengles/BarrierTrackerGLES.h"

#include "Runtime/GfxDevice/opengles/GlesEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

const GLbitfield kGlesBarrierBits[kGlesBarrierBitCount] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT,      GL_TEXTURE_FETCH_BARRIER_BIT,
    GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,       GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT,
    GL_BUFFER_UPDATE_BARRIER_BIT,       GL_FRAMEBUFFER_BARRIER_BIT,   GL_TRANSFORM_FEEDBACK_BARRIER_BIT,
    GL_ATOMIC_COUNTER_BARRIER_BIT,      GL_SHADER_STORAGE_BARRIER_BIT,
};

void BarrierTrackerGLES::Reset()
{
    for (uint64_t& stamp : m_Stamps)
        stamp = 0;
    m_Running = 1;
    m_Pending = 0;
    m_Mask = kGlesBarrierMaskDraw;
}

int BarrierTrackerGLES::IndexOf(GLbitfield bit)
{
    for (int i = 0; i < kGlesBarrierBitCount; ++i)
    {
        if (kGlesBarrierBits[i] == bit)
            return i;
    }
    return -1;
}

uint64_t BarrierTrackerGLES::GetStamp(GLbitfield bit) const
{
    const int index = IndexOf(bit);
    return index >= 0 ? m_Stamps[index] : 0;
}

void BarrierTrackerGLES::IssueIfNeeded(const GlesEntryPoints& api, uint64_t lastWrite, GLbitfield bit)
{
    const int index = IndexOf(bit);
    if (index < 0 || lastWrite <= m_Stamps[index])
        return;
    if (api.glMemoryBarrier != nullptr)
        api.glMemoryBarrier(bit);
    m_Stamps[index] = m_Running++;
    m_Pending &= ~bit;
}

void BarrierTrackerGLES::IssuePending(const GlesEntryPoints& api)
{
    // The running stamp advances before every draw and dispatch, barrier or
    // not: a write bound for this operation is stamped one above the running
    // stamp, so only a barrier issued after the operation may cover it. Were
    // the stamp to stay, the next barrier would carry the same stamp as one
    // issued before the write, and every later use would ask for it again.
    const GLbitfield issued = m_Pending & m_Mask;
    if (issued != 0 && api.glMemoryBarrier != nullptr)
        api.glMemoryBarrier(issued);
    for (int i = 0; i < kGlesBarrierBitCount; ++i)
    {
        if ((issued & kGlesBarrierBits[i]) != 0)
            m_Stamps[i] = m_Running;
    }
    m_Pending &= ~issued;
    ++m_Running;
    m_Mask = kGlesBarrierMaskDraw;
}
