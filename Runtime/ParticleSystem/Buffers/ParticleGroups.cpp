/*
 * Translates module settings and renderer needs into the buffer's optional groups. Most Enable
 * functions refill their arrays, so they are called only while the group's flag is off; repeating
 * them on every update would wipe live values. The 3D decisions come before the groups whose axis
 * count depends on them.
 */
#include "Runtime/ParticleSystem/Buffers/ParticleGroups.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"

void UpdateParticleGroups(const ParticleModuleSet& modules, const ParticleRendererNeeds& renderer, ParticleBuffer& buffer)
{
    if (renderer.rendersMeshes && !buffer.rotationAxisOn)
        buffer.EnableRotationAxis();

    const RotationModule& rotation = modules.rotation;
    const RotationBySpeedModule& rotationBySpeed = modules.rotationBySpeed;
    const bool rotation3D = modules.initial.rotation3D || (modules.shape.enabled && modules.shape.alignToDirection) ||
                            (rotation.enabled && rotation.separateAxes) ||
                            (rotationBySpeed.enabled && rotationBySpeed.separateAxes);
    if (rotation3D && !buffer.rotation3D)
        buffer.EnableRotation3D();
    // Comes after the 3D switch, so a first call already sizes x and y when they are needed. If
    // angular velocity was on before, EnableRotation3D has widened it.
    if ((rotation.enabled || rotationBySpeed.enabled) && !buffer.angularVelocityOn)
        buffer.EnableAngularVelocity();

    const SizeModule& size = modules.size;
    const SizeBySpeedModule& sizeBySpeed = modules.sizeBySpeed;
    const bool size3D = modules.initial.size3D || (size.enabled && size.separateAxes) ||
                        (sizeBySpeed.enabled && sizeBySpeed.separateAxes);
    if (size3D && !buffer.size3D)
        buffer.EnableSize3D();

    // Whatever the curve modes: even a constant factor is drawn from the current size.
    const bool currentSize = size.enabled || sizeBySpeed.enabled;
    if (currentSize && !buffer.currentSizeOn)
        buffer.EnableCurrentSize();

    const InheritVelocityModule& inherit = modules.inheritVelocity;
    if (inherit.enabled && inherit.m_Mode == 0 && inherit.m_Curve.UsesCurves() && !buffer.emitterVelocityOn)
        buffer.EnableEmitterVelocity();

    const NoiseModule& noise = modules.noise;
    if (noise.enabled)
    {
        if (renderer.needsNoiseSum && !buffer.noiseSumOn)
            buffer.EnableNoiseSum();
        // Noise that changes sizes needs the impulse arrays even if the renderer does not ask for
        // them, and a current size even with both size modules off.
        const bool noiseSizes = noise.sizeAmount.GetScalar() > 0.0f;
        if ((renderer.needsNoiseImpulse || noiseSizes) && !buffer.noiseImpulseOn)
            buffer.EnableNoiseImpulse();
        if (noiseSizes && !buffer.currentSizeOn)
            buffer.EnableCurrentSize();
    }

    // Off, the store is kept (and emptied every update) but not maintained.
    if (modules.trail.enabled)
        buffer.EnableTrails();
    else
        buffer.trailsOn = false;

    if (modules.lights.enabled && !buffer.lightsOn)
        buffer.EnableLightBits();

    const CustomDataModule& customData = modules.customData;
    // A channel whose mode is 0 gets no arrays, even with the module enabled.
    for (int channel = 0; channel < CustomDataModule::kChannelCount; ++channel)
        if (customData.enabled && customData.mode[channel] != 0 && !buffer.customDataOn[channel])
            buffer.EnableCustomData(channel);

    // Clearing the flag takes the extra axes out of resizing and copying, so their contents fall
    // behind. The next time 3D is needed, the flag is off and the Enable function sizes and fills
    // them afresh.
    if (!size3D)
        buffer.DisableSize3D();
    if (!rotation3D)
        buffer.DisableRotation3D();
}
