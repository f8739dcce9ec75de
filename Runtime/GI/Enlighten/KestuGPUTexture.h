/*
 * Hands the kit the updater passed in at construction and holds it until destruction; copying is
 * deleted because two handles would each release the same pointer.
 */
#pragma once
#include "PlatformLayer/Enlighten/UpdateManager.h"

// The kit's handle on one output texture: owns its updater.
class KestuGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit KestuGPUTexture(Enlighten::IGpuTextureUpdater* updater) : m_Updater(updater) {}
    ~KestuGPUTexture() override;
    KestuGPUTexture(const KestuGPUTexture&) = delete;
    KestuGPUTexture& operator=(const KestuGPUTexture&) = delete;

    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    Enlighten::IGpuTextureUpdater* m_Updater;
};
