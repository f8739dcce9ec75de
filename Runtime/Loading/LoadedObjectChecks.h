#pragma once

class Object;
struct TypeRecord;

// The class tests that sort loaded objects. Each is one subtraction and one
// unsigned comparison per class, never a walk up the base classes.

// AnimationClip, Texture, AudioClip or Mesh, or a class derived from one:
// objects integrated the moment they have been read. The tests name
// AnimationClip and AudioClip, not their bases Motion and SampleClip.
bool IsEarlyIntegratedAssetType(const TypeRecord* type);
// Also Material and Sprite: the asset objects of a scene file, left to the
// shared integration rather than taken into the scene's own.
bool IsSceneLoadAssetType(const TypeRecord* type);

// The object-read callback of a loading operation; the user data is the
// operation's ObjectIntegrationQueues. A texture with an upload in flight
// goes to the upload queue only; an early-integrated asset to the
// integration queue; anything else is left alone. Loading thread, no lock.
void QueueLoadedObjectForIntegration(Object& object, void* queues);
