/*
 * Shows a player's picture by pulling frames from its current item through one video output. The
 * output is attached lazily in display() and detached when the item or player changes or the layer
 * is destroyed.
 */
#include "PlatformLayer/AVFoundation/AVPlayerLayer.h"

AVPlayerLayer::~AVPlayerLayer() { DetachOutput(); }

void AVPlayerLayer::setPlayer(AVPlayerRef player)
{
    if (player == m_Player)
        return;
    DetachOutput();
    m_Shown.reset();
    m_Player = std::move(player);
}

void AVPlayerLayer::display()
{
    const AVPlayerItemRef item = m_Player ? m_Player->currentItem() : nullptr;
    // After setPlayer, m_Item is null, so the next pass attaches to the new player's item.
    if (item != m_Item)
    {
        DetachOutput();
        m_Item = item;
        if (m_Item)
        {
            m_Output = AVPlayerItemVideoOutput::initWithPixelBufferAttributes(kCVPixelFormatType_32BGRA);
            m_Item->addOutput(m_Output);
        }
    }
    if (!m_Output)
        return;
    if (CVPixelBufferRef frame = m_Output->copyPixelBufferForItemTime(m_Item->currentTime()))
        m_Shown = std::move(frame);
}

void AVPlayerLayer::DetachOutput()
{
    if (m_Item && m_Output)
        m_Item->removeOutput(m_Output);
    m_Item.reset();
    m_Output.reset();
}
