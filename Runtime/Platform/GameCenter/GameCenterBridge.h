#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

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

// Images for scripts. The service delivers them on its own thread, where
// no engine object may be made, so an image travels as plain pixels and
// becomes a texture (Texture2D, format ARGB32, no mipmaps) on the main
// thread.
struct GameCenterImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> texels; // ARGB32, width x height, empty when not decoded
};
// Any thread. The image's PNG contents at their size; a null image gives an
// empty one, an image that does not decode its size with undefined contents.
GameCenterImage ImageFromPlatformImage(const UIImage* image);
// A photo load's image: the photo's, or a 76 x 76 placeholder when an error
// came without a photo.
GameCenterImage ImageFromPhotoResult(const UIImage* photo, const NSError* error);
// Main thread: the texture of the image.
ScriptingObjectPtr TextureFromImage(const GameCenterImage& image);
// Main thread: a new 76 x 76 texture with undefined contents.
ScriptingObjectPtr CreatePlaceholderUserImage();
