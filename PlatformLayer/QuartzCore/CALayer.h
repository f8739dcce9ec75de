#pragma once
#include "PlatformLayer/Foundation/CGGeometry.h"
#include "PlatformLayer/Foundation/NSObject.h"

// The content of a view: its bounds in points and the pixels per point it is
// drawn at. Headless a layer draws nothing itself. Main thread.
class CALayer : public NSObject
{
public:
    CALayer() = default;

    const CGRect& bounds() const { return m_Bounds; }
    void setBounds(const CGRect& bounds) { m_Bounds = bounds; }
    double contentsScale() const { return m_ContentsScale; }
    void setContentsScale(double scale) { m_ContentsScale = scale; }
    bool isOpaque() const { return m_Opaque; }
    void setOpaque(bool opaque) { m_Opaque = opaque; }

private:
    CGRect m_Bounds;
    double m_ContentsScale = 1.0;
    bool m_Opaque = false;
};
