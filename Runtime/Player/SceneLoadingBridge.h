#pragma once
// What start-up and shut-down call of scene loading, the preload manager and
// the batched deletion. One file, so that the scene units take over by
// editing this file's source alone. Main thread.

class AsyncOperation;

// The deletion worker "BatchDeleteObjects".
void StartBatchDeleteThread();
void StopBatchDeleteThread();

// Makes and activates the initial empty scene.
void PrepareFirstSceneLoad();
// Detaches the pending root objects of the scene being loaded.
void ClearSceneLoadState();
// Loads the scene at `path` as `sceneName` with its shared assets, in load
// mode 2. Asynchronously: answers the operation (one reference for the
// caller); synchronously: loads it completely and answers null.
AsyncOperation* StartFirstSceneLoad(const char* path, const char* sceneName, const char* sharedAssetsName, bool async);

// Finishes the queued loading operations and stops the loading thread.
void StopPreloadManager();
// Ends loading in progress and unloads every scene.
void StopLoadingAndUnloadAllScenes();
