/*
 * Connects scripts to the local player: sign-in, name, identifier and photo. Sign-in ends in one
 * script callback, made directly when the answer is known at once and through the queue otherwise.
 * Photos are decoded from PNG into plain pixels on the delivering thread, then turned into
 * textures by a queued action. The bridge keeps the current photo in a strong handle under its own
 * lock.
 */
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"

#include <cstring>
#include <memory>
#include <string>

#include <png.h>

#include "PlatformLayer/GameKit/GKPlayer.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameKitClasses.h"
#include "Runtime/Platform/PlatformStrings.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

namespace
{
constexpr int kPlaceholderImageSize = 76;
// Textures made from code finish as objects created at run time do.
constexpr int kTextureAwakeMode = 4;
constexpr const char kAuthenticateCallback[] = "AuthenticateCallbackWrapper";

// Set while the sign-in view the bridge presented is on screen. Main thread.
bool s_AuthenticationViewShown = false;

UIViewController* GetRootViewController()
{
    return UIApplication::sharedApplication().rootViewController();
}

// The script method receives two arguments in either case, so a missing error is passed as a null
// string rather than left out.
void InvokeAuthenticateCallback(int32_t result, const char* error)
{
    ScriptMethodCall arguments;
    arguments.AddInt(result);
    if (error != nullptr)
        arguments.AddString(error);
    else
        arguments.AddScriptingString(nullptr);
    InvokeGameCenterCallback(kAuthenticateCallback, arguments);
}

// Handles one report from the service, which may come twice for one sign-in: first with a view to
// present, later with the outcome. Only a report without a view produces a script result.
void AuthenticationResult(const std::shared_ptr<GKLocalPlayer>& player, UIViewController* viewController, const NSError* error)
{
    if (viewController != nullptr)
    {
        UIViewController* root = GetRootViewController();
        s_AuthenticationViewShown = true;
        root->presentViewController(viewController, true);
        SetPlayerFocus(false);
        return;
    }
    // Focus is given back only if presenting the view took it away; a sign-in without a view
    // leaves focus alone.
    if (s_AuthenticationViewShown)
    {
        SetPlayerFocus(true);
        s_AuthenticationViewShown = false;
    }
    if (player != nullptr && player->isAuthenticated())
    {
        // Success is announced from the photo's handler, so it waits for the photo load, and a
        // photo error does not turn it into a failure.
        player->loadPhotoForSize(GKPhotoSizeSmall, [](UIImageRef photo, NSErrorRef photoError) {
            // The photo becomes a texture on the main thread, right before the result.
            auto image = std::make_shared<GameCenterImage>(ImageFromPhotoResult(photo.get(), photoError.get()));
            // One action does both steps, so the photo is already stored when the script hears of
            // the sign-in and asks for it.
            QueueGameCenterAction([image] {
                GetGameCenterBridge().SetLocalUserImage(TextureFromImage(*image));
                InvokeAuthenticateCallback(1, nullptr);
            });
        });
        return;
    }
    const bool hasText = error != nullptr && !error->localizedDescription().empty();
    // Text copies the characters into the queued value, so the temporary description only has to
    // last for this call.
    QueueGameCenterCallback(kAuthenticateCallback, nullptr,
                            {GameCenterValue::Int(0), GameCenterValue::Text(hasText ? error->localizedDescription().c_str() : nullptr)});
}

Texture2D* NewTexture()
{
    return CreateTexture2DObject(kMemBaseObject, kTextureAwakeMode);
}

// PNG bytes into ARGB32 texels; false when they do not decode. Any thread.
bool DecodePNG(const std::string& bytes, GameCenterImage& image)
{
    const png_const_bytep data = reinterpret_cast<png_const_bytep>(bytes.data());
    // The signature check reads eight bytes, so shorter input is turned away before it.
    if (bytes.size() < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    // libpng requires a zeroed structure with the version set before reading begins.
    png_image decoder{};
    decoder.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&decoder, data, bytes.size()) == 0)
        return false;
    // Checked before anything is sized by them.
    if (decoder.width == 0 || decoder.height == 0 || decoder.width > static_cast<png_uint_32>(kMaxTextureInitSize) ||
        decoder.height > static_cast<png_uint_32>(kMaxTextureInitSize))
    {
        png_image_free(&decoder);
        return false;
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format. At four bytes
    // a texel, a 76 x 76 image needs 23104 bytes.
    decoder.format = PNG_FORMAT_ARGB;
    std::vector<uint8_t> texels(PNG_IMAGE_SIZE(decoder));
    // A row stride of 0 asks for tightly packed rows.
    if (png_image_finish_read(&decoder, nullptr, texels.data(), 0, nullptr) == 0)
    {
        png_image_free(&decoder);
        return false;
    }
    // The output is written only after a complete decode, so on failure the caller's image is
    // unchanged.
    image.width = static_cast<int32_t>(decoder.width);
    image.height = static_cast<int32_t>(decoder.height);
    image.texels = std::move(texels);
    return true;
}
}

GameCenterBridge& GetGameCenterBridge()
{
    // The local static runs this once even with concurrent first callers.
    static GameCenterBridge* bridge = [] {
        GameCenterBridge* made = new GameCenterBridge();
        made->supported = GetGameKitLocalPlayerClass() != nullptr;
        // A domain that was set earlier is kept.
        if (GetGameCenterScriptingDomain() == nullptr)
            SetGameCenterScriptingDomain(ScriptingGetDomain());
        return made;
    }();
    return *bridge;
}

void GameCenterBridge::Authenticate()
{
    if (!supported)
    {
        InvokeAuthenticateCallback(0, "GameCenter is not supported");
        return;
    }
    if (IsAuthenticated())
    {
        InvokeAuthenticateCallback(1, nullptr);
        return;
    }
    const std::shared_ptr<GKLocalPlayer> player = GKLocalPlayer::localPlayer();
    // The handler holds the player weakly, so a player that stores it does not keep itself alive.
    // If the player is gone, a report without a view counts as a failed sign-in.
    const std::weak_ptr<GKLocalPlayer> weakPlayer = player;
    if (player->respondsToSelector(GKSelector::setAuthenticateHandler))
    {
        player->setAuthenticateHandler([weakPlayer](UIViewController* viewController, NSErrorRef error) {
            AuthenticationResult(weakPlayer.lock(), viewController, error.get());
        });
        return;
    }
    // This form of sign-in hands over no view, so the shared handler gets null and goes straight
    // to the outcome.
    player->authenticateWithCompletionHandler([weakPlayer](NSErrorRef error) { AuthenticationResult(weakPlayer.lock(), nullptr, error.get()); });
}

bool GameCenterBridge::IsAuthenticated() const
{
    return supported && GKLocalPlayer::localPlayer()->isAuthenticated();
}

core::string GameCenterBridge::GetUserName() const
{
    return supported ? StringFromNSString(GKLocalPlayer::localPlayer()->alias()) : core::string();
}

core::string GameCenterBridge::GetUserID() const
{
    return supported ? StringFromNSString(GKLocalPlayer::localPlayer()->playerID()) : core::string();
}

bool GameCenterBridge::IsUnderage() const
{
    return supported && GKLocalPlayer::localPlayer()->isUnderage();
}

ScriptingObjectPtr GameCenterBridge::GetUserImage()
{
    if (IsAuthenticated())
    {
        // The lock ends with this block, before SetLocalUserImage takes it again below.
        Mutex::AutoLock lock(m_ImageLock);
        if (ScriptingObjectPtr image = m_LocalUserImage.Resolve())
            return image;
    }
    ScriptingObjectPtr placeholder = CreatePlaceholderUserImage();
    SetLocalUserImage(placeholder);
    return placeholder;
}

void GameCenterBridge::SetLocalUserImage(ScriptingObjectPtr image)
{
    Mutex::AutoLock lock(m_ImageLock);
    // The old handle is released first, so replacing a photo does not leave the previous texture
    // referenced.
    m_LocalUserImage.Release();
    m_LocalUserImage.AcquireStrong(image);
}

GameCenterImage ImageFromPlatformImage(const UIImage* image)
{
    GameCenterImage result;
    if (image == nullptr)
        return result;
    if (!DecodePNG(UIImagePNGRepresentation(image), result))
    {
        // The size is kept with no texels, so TextureFromImage still makes a texture of the right
        // dimensions but copies nothing into it.
        result.width = static_cast<int32_t>(image->size().width);
        result.height = static_cast<int32_t>(image->size().height);
    }
    return result;
}

GameCenterImage ImageFromPhotoResult(const UIImage* photo, const NSError* error)
{
    // A photo that arrives together with an error is still used; the placeholder needs an error
    // and no photo.
    if (error != nullptr && photo == nullptr)
    {
        GameCenterImage placeholder;
        placeholder.width = placeholder.height = kPlaceholderImageSize;
        return placeholder;
    }
    return ImageFromPlatformImage(photo);
}

ScriptingObjectPtr TextureFromImage(const GameCenterImage& image)
{
    Texture2D* texture = NewTexture();
    if (texture == nullptr)
        return nullptr;
    // Texels are copied only when their byte count equals the texture's own storage. A placeholder
    // has none, so the copy is skipped and the texture is returned with the contents it was
    // created with.
    if (texture->InitTexture(image.width, image.height, kTexFormatARGB32, 0, 1, -1) && texture->GetTextureData() != nullptr &&
        texture->GetTextureData()->GetData() != nullptr && image.texels.size() == texture->GetTextureData()->GetImagesByteSize())
    {
        std::memcpy(texture->GetTextureData()->GetData(), image.texels.data(), image.texels.size());
        texture->UploadWithoutMipRebuild();
    }
    return GetOrCreateScriptingWrapper(texture);
}

ScriptingObjectPtr CreatePlaceholderUserImage()
{
    GameCenterImage placeholder;
    placeholder.width = placeholder.height = kPlaceholderImageSize;
    return TextureFromImage(placeholder);
}
