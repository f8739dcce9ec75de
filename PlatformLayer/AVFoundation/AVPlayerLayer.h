#pragma once
// The layer that shows a player's picture. Nothing composites it headless:
// its display pass takes the frame due at the current item's time through a
// video output of that item, and the frame stays on show until a newer one
// is due. Main thread.
#include <string>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "PlatformLayer/QuartzCore/CALayer.h"

class AVPlayerLayer : public CALayer
{
public:
    const AVPlayerRef& player() const { return m_Player; }
    // Another player takes the picture away.
    void setPlayer(AVPlayerRef player);
    const std::string& videoGravity() const { return m_VideoGravity; }
    void setVideoGravity(const std::string& gravity) { m_VideoGravity = gravity; }
    bool isReadyForDisplay() const { return m_Shown != nullptr; }

    // The display pass; a new current item gets an output of its own.
    void display();
    // The frame on show, BGRA; null before the first and without a player.
    const CVPixelBufferRef& contents() const { return m_Shown; }

protected:
    ~AVPlayerLayer() override;

private:
    void DetachOutput();

    AVPlayerRef m_Player;
    AVPlayerItemRef m_Item; // the item the output reads
    AVPlayerItemVideoOutputRef m_Output;
    CVPixelBufferRef m_Shown;
    std::string m_VideoGravity = AVLayerVideoGravityResizeAspect;
};
