// 3D: attenuation, panning and Doppler of each channel, computed in update on
// the main thread (the engine's rolloff callback runs here).
#include <cmath>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD::Kit
{
namespace
{
FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(const FMOD_VECTOR& a) { return std::sqrt(Dot(a, a)); }

constexpr float kSpeedOfSound = 340.0f; // units per second at distance factor 1
} // namespace

// Fills attenuation3D, pan3D and doppler for one channel, which ChannelAudibility and
// EffectiveFrequencyRatio then read. A channel without FMOD_3D gets neutral values, so results
// left from an earlier 3D mode cannot linger.
void ComputeChannel3D(SystemI& system, ChannelI& channel)
{
    if ((channel.mode & FMOD_3D) == 0)
    {
        channel.attenuation3D = 1.0f;
        channel.pan3D = 0.0f;
        channel.doppler = 1.0f;
        return;
    }
    const Listener& listener = system.listeners[0];
    const bool headRelative = (channel.mode & FMOD_3D_HEADRELATIVE) != 0;
    // A head-relative position is already an offset from the listener, so subtracting the
    // listener's position would count it twice.
    const FMOD_VECTOR offset = headRelative ? channel.position3D : Sub(channel.position3D, listener.position);
    const float distance = Length(offset);

    float attenuation = 1.0f;
    if (system.rolloffCallback != nullptr)
        attenuation = system.rolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(EncodeChannel(system, channel)), distance);
    else
    {
        const float lo = channel.minDistance;
        const float hi = channel.maxDistance;
        const float d = distance < hi ? distance : hi;
        // With min 1 and max 11, distance 6 gives (11 - 6) / 10 = 0.5 on the linear curve. The
        // inverse curve with scale 1 gives 1 / (1 + 3) = 0.25 at distance 4, and stays flat beyond
        // the maximum because d is capped.
        if ((channel.mode & FMOD_3D_LINEARROLLOFF) != 0)
            attenuation = hi > lo ? (hi - d) / (hi - lo) : 1.0f;
        else if (d > lo)
            attenuation = lo / (lo + system.rolloffScale * (d - lo));
    }
    // A zero minimum distance with a zero rolloff scale divides 0 by 0, and a callback may return
    // anything; both fall back to full level.
    if (!std::isfinite(attenuation))
        attenuation = 1.0f;
    channel.attenuation3D = attenuation < 0.0f ? 0.0f : attenuation > 1.0f ? 1.0f : attenuation;

    // Pan from the direction in the listener's frame (left-handed: right = up × forward);
    // spread widens the sound towards both sides until 360 degrees leaves it centred.
    float pan = 0.0f;
    if (distance > 1e-6f)
    {
        // Up (0,1,0) and forward (0,0,1) give right (1,0,0). The length is divided out below, so
        // listener vectors need not be unit length.
        FMOD_VECTOR right = Cross(listener.up, listener.forward);
        const float rightLength = Length(right);
        if (headRelative)
            right = {1.0f, 0.0f, 0.0f};
        else if (rightLength > 1e-6f)
            right = {right.x / rightLength, right.y / rightLength, right.z / rightLength};
        pan = Dot(offset, right) / distance;
    }
    channel.pan3D = pan * (1.0f - channel.spread / 360.0f);

    channel.doppler = 1.0f;
    const float scale = system.dopplerScale * channel.dopplerLevel;
    if (scale > 0.0f && distance > 1e-6f)
    {
        const FMOD_VECTOR direction = {offset.x / distance, offset.y / distance, offset.z / distance};
        // Positive when source and listener move apart, which lowers the pitch: 34 units per
        // second gives 340 / 374, about 0.91.
        const float away = Dot(Sub(channel.velocity3D, headRelative ? FMOD_VECTOR{0, 0, 0} : listener.velocity), direction) * scale;
        const float c = kSpeedOfSound * system.distanceFactor;
        float factor = c / (c + away);
        channel.doppler = std::isfinite(factor) ? (factor < 0.1f ? 0.1f : factor > 10.0f ? 10.0f : factor) : 1.0f;
    }
}

float ChannelAudibility(const SystemI& system, const ChannelI& channel)
{
    if (!channel.inUse || channel.ended || channel.mute)
        return 0.0f;
    float audibility = channel.volume;
    // panLevel blends between no attenuation at 0 and full attenuation at 1: attenuation 0.25 at
    // level 0.5 gives 0.625.
    if ((channel.mode & FMOD_3D) != 0)
        audibility *= 1.0f + (channel.attenuation3D - 1.0f) * channel.panLevel;
    for (const GroupI* group = channel.group; group != nullptr; group = group->parent)
        audibility *= group->mute ? 0.0f : group->volume * group->audibility;
    return audibility;
}

float EffectiveFrequencyRatio(const SystemI& system, const ChannelI& channel)
{
    float pitch = 1.0f;
    for (const GroupI* group = channel.group; group != nullptr; group = group->parent)
        pitch *= group->pitch;
    // Source frames to advance per output frame: 44100 played into 48000 with neutral pitch and
    // Doppler gives 0.91875.
    return channel.frequency * pitch * channel.doppler / static_cast<float>(system.sampleRate);
}
} // namespace FMOD::Kit
