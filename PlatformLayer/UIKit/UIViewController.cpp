/*
 * Tracks which controller presents which, as records without any drawing. A presenter holds a
 * strong reference to the controller it shows, the shown one points back with a raw pointer, and
 * s_Presented lists the shown ones in order. Presenting sets the three together and dismissing
 * clears them together; finishHeadlessPresentations walks a snapshot of the list from the newest.
 */
#include "PlatformLayer/UIKit/UIViewController.h"

#include <algorithm>
#include <vector>

#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
int s_RotationAttempts = 0;
// In the order they were presented.
std::vector<UIViewController*> s_Presented;
}

void UIViewController::attemptRotationToDeviceOrientation() { ++s_RotationAttempts; }
int UIViewController::rotationAttemptCount() { return s_RotationAttempts; }

UIViewController::~UIViewController()
{
    // Clears the presented controller's back pointer and list entry before this object goes.
    if (m_Presented)
        dismissViewControllerAnimated(false);
    if (m_View != nullptr)
        m_View->Release();
}

void UIViewControllerTransitionCoordinator::animateAlongsideTransition(std::function<void()> alongside, std::function<void()> completion)
{
    if (alongside)
        alongside();
    if (completion)
        m_Completions.push_back(std::move(completion));
}

void UIViewControllerTransitionCoordinator::finish()
{
    std::vector<std::function<void()>> completions;
    // A completion may register another; it then waits for the next finish() instead of changing
    // the vector being walked.
    completions.swap(m_Completions);
    for (const std::function<void()>& completion : completions)
        completion();
}

void UIViewController::presentViewController(UIViewController* controller, bool)
{
    if (controller == nullptr || m_Presented || controller->m_Presenting != nullptr || controller == this)
        return;
    m_Presented = StrongRef<UIViewController>(controller);
    controller->m_Presenting = this;
    s_Presented.push_back(controller);
    PlatformLog("%s\n", controller->headlessDescription().c_str());
}

void UIViewController::dismissViewControllerAnimated(bool)
{
    // With A showing B and B showing C, B's first call dismisses C and its next one B itself.
    UIViewController* presenter = m_Presented ? this : m_Presenting;
    if (presenter == nullptr || !presenter->m_Presented)
        return;
    UIViewController* presented = presenter->m_Presented.get();
    // A controller over the dismissed one goes with it.
    if (presented->m_Presented)
        presented->dismissViewControllerAnimated(false);
    s_Presented.erase(std::remove(s_Presented.begin(), s_Presented.end(), presented), s_Presented.end());
    presented->m_Presenting = nullptr;
    // Last, since it may destroy the presented controller, which may be this one.
    presenter->m_Presented.reset();
}

std::string UIViewController::headlessDescription() const
{
    return "View controller presented";
}

void UIViewController::headlessUserFinish()
{
    dismissViewControllerAnimated(true);
}

void UIViewController::finishHeadlessPresentations()
{
    std::vector<StrongRef<UIViewController>> finishing;
    for (auto it = s_Presented.rbegin(); it != s_Presented.rend(); ++it)
        finishing.emplace_back(*it);
    for (const StrongRef<UIViewController>& controller : finishing)
    {
        // An earlier finish in this loop may have dismissed it already.
        if (controller->m_Presenting != nullptr)
            controller->headlessUserFinish();
    }
}

int UIViewController::presentedCount()
{
    return static_cast<int>(s_Presented.size());
}
