#pragma once
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class NSError;
class UIImage;

// The native side of the scripts' game service: whether the service exists
// (fixed when the bridge is made, which loads the framework), the local
// player's sign-in and properties, and its photo. Results reach scripts
// through GameCenterCallbacks.h. Main thread, except the photo, which
// completion handlers set.
class GameCenterBridge
{
public:
    bool supported = false;

    // Signs the local player in. Without the service, and when signed in
    // already, "AuthenticateCallbackWrapper" runs within the call; otherwise
    // its result is queued once the outcome is known (after the photo was
    // loaded), and a sign-in view the service offers is presented over the
    // game, which loses focus until the view is finished.
    void Authenticate();
    bool IsAuthenticated() const;
    // Empty without the service or when it has no text.
    core::string GetUserName() const;
    core::string GetUserID() const;
    bool IsUnderage() const;
    // The signed-in player's photo; otherwise a new placeholder image, kept
    // as the photo from then on.
    ScriptingObjectPtr GetUserImage();
    // Loads the friends (GameCenterUsers.cpp).
    void LoadFriends(ScriptingObjectPtr callback);

    // Any thread.
    void SetLocalUserImage(ScriptingObjectPtr image);

private:
    mutable Mutex m_ImageLock;
    ScriptingObjectHandle m_LocalUserImage;  // strong
};

// Made on the first call, with the framework loaded and the scripting
// domain remembered; never destroyed.
GameCenterBridge& GetGameCenterBridge();

// Images as textures for scripts (Texture2D, format ARGB32, no mipmaps).
// Any thread attached to the scripting runtime.
//
// The image at its size holding its PNG contents; a null image gives an
// empty texture, and a texture that could not be sized stays empty.
ScriptingObjectPtr TextureFromPlatformImage(const UIImage* image);
// A photo load's texture: the photo's, or a placeholder when an error came
// without a photo.
ScriptingObjectPtr TextureFromPhotoResult(const UIImage* photo, const NSError* error);
// A new 76 x 76 texture with undefined contents.
ScriptingObjectPtr CreatePlaceholderUserImage();
