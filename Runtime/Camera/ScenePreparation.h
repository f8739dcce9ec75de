#pragma once

class RendererScene;

// The steps PrepareSceneForCulling runs, in this order, each registered at
// start-up by its unit (renderers, proxy volumes); a null step is skipped.
// The changed lights are brought up to date right before updateChangedLights,
// which runs what else must follow them. Main thread.
struct ScenePreparationSteps
{
    // The frame's first step advances the renderer update manager's frame
    // counter when a camera keeps previous-frame matrices.
    void (*advanceRendererUpdateFrame)() = nullptr;
    // The renderer update manager: per-type pre-update hooks, then the
    // update of changed renderers into the scene.
    void (*rendererPreUpdate)() = nullptr;
    void (*rendererUpdateAll)(RendererScene& scene) = nullptr;
    void (*updateChangedLights)() = nullptr;
    void (*updateLightProbeProxyVolumes)() = nullptr;
};

ScenePreparationSteps& GetScenePreparationSteps();
