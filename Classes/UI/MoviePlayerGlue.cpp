#include "Classes/UI/MoviePlayerGlue.h"

#include <functional>
#include <memory>
#include <utility>

#include "Classes/KestuAppController.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Runtime/Video/FullScreenMoviePlayers.h"

namespace
{
class LayoutListener : public KestuViewControllerListener
{
public:
    explicit LayoutListener(std::function<void()> handler) : m_Handler(std::move(handler)) {}
    bool respondsTo(ListenerMethod method) const override { return method == ListenerMethod::viewDidLayoutSubviews; }
    void viewDidLayoutSubviews(const NSNotification&) override { m_Handler(); }

private:
    std::function<void()> m_Handler;
};

UIView* RootView()
{
    KestuAppController* app = GetAppController();
    return app != nullptr ? app->rootView() : nullptr;
}

UIViewController* TopMostController()
{
    KestuAppController* app = GetAppController();
    return app != nullptr ? app->topMostController() : nullptr;
}

uint32_t RootSupportedOrientations()
{
    KestuAppController* app = GetAppController();
    UIViewController* root = app != nullptr ? app->rootViewController() : nullptr;
    // Before there is a root controller, every orientation but the unknown one.
    return root != nullptr ? root->supportedInterfaceOrientations() : 30u;
}

std::shared_ptr<void> ObserveViewDidLayoutSubviews(std::function<void()> handler)
{
    StrongRef<LayoutListener> listener = MakeObject<LayoutListener>(std::move(handler));
    AddViewControllerNotificationObserver(listener.get());
    // The handle keeps the listener until the centre has let it go.
    return std::shared_ptr<void>(listener.get(), [listener](void*) { ShellUnregisterViewControllerListener(listener.get()); });
}

// Pausing stays with the players' defaults (the pause call and its state).
const MoviePlayerShell kShellHooks{&RootView, &TopMostController, &RootSupportedOrientations, nullptr, nullptr, &ObserveViewDidLayoutSubviews};
} // namespace

void InstallShellMoviePlayerHooks() { SetMoviePlayerShell(&kShellHooks); }

void RemoveShellMoviePlayerHooks() { SetMoviePlayerShell(nullptr); }
