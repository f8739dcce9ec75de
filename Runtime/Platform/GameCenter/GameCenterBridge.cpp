#include "Runtime/Platform/GameCenter/GameCenterBridge.h"

#include <memory>

#include "PlatformLayer/GameKit/GKPlayer.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIViewController.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameKitClasses.h"
#include "Runtime/Platform/GameCenter/StandIns/Texture2D.h"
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
    if (s_AuthenticationViewShown)
    {
        SetPlayerFocus(true);
        s_AuthenticationViewShown = false;
    }
    if (player != nullptr && player->isAuthenticated())
    {
        player->loadPhotoForSize(GKPhotoSizeSmall, [](UIImageRef photo, NSErrorRef photoError) {
            ScriptingAttachScope scope;
            AttachCurrentThreadToScripting(scope, GetGameCenterScriptingDomain());
            GetGameCenterBridge().SetLocalUserImage(TextureFromPhotoResult(photo.get(), photoError.get()));
            QueueGameCenterCallback(kAuthenticateCallback, nullptr, {GameCenterValue::Int(1), GameCenterValue::Text(nullptr)});
            DetachCurrentThreadFromScripting(scope);
        });
        return;
    }
    const bool hasText = error != nullptr && !error->localizedDescription().empty();
    QueueGameCenterCallback(kAuthenticateCallback, nullptr,
                            {GameCenterValue::Int(0), GameCenterValue::Text(hasText ? error->localizedDescription().c_str() : nullptr)});
}

Texture2D* NewTexture()
{
    return CreateTexture2DObject(kMemBaseObject, kTextureAwakeMode);
}
}

GameCenterBridge& GetGameCenterBridge()
{
    static GameCenterBridge* bridge = [] {
        GameCenterBridge* made = new GameCenterBridge();
        made->supported = GetGameKitLocalPlayerClass() != nullptr;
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
    const std::weak_ptr<GKLocalPlayer> weakPlayer = player;
    if (player->respondsToSelector(GKSelector::setAuthenticateHandler))
    {
        player->setAuthenticateHandler([weakPlayer](UIViewController* viewController, NSErrorRef error) {
            AuthenticationResult(weakPlayer.lock(), viewController, error.get());
        });
        return;
    }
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
    m_LocalUserImage.Release();
    m_LocalUserImage.AcquireStrong(image);
}

ScriptingObjectPtr TextureFromPlatformImage(const UIImage* image)
{
    Texture2D* texture = NewTexture();
    if (texture == nullptr)
        return nullptr;
    const int width = image != nullptr ? static_cast<int>(image->size().width) : 0;
    const int height = image != nullptr ? static_cast<int>(image->size().height) : 0;
    if (texture->InitTexture(width, height, kTexFormatARGB32, Texture2D::kInitNone, 1))
    {
        const std::string png = UIImagePNGRepresentation(image);
        texture->LoadImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    }
    return GetOrCreateScriptingWrapper(texture);
}

ScriptingObjectPtr TextureFromPhotoResult(const UIImage* photo, const NSError* error)
{
    if (error != nullptr && photo == nullptr)
        return CreatePlaceholderUserImage();
    return TextureFromPlatformImage(photo);
}

ScriptingObjectPtr CreatePlaceholderUserImage()
{
    Texture2D* texture = NewTexture();
    if (texture == nullptr)
        return nullptr;
    texture->InitTexture(kPlaceholderImageSize, kPlaceholderImageSize, kTexFormatARGB32, Texture2D::kInitNone, 1);
    return GetOrCreateScriptingWrapper(texture);
}
