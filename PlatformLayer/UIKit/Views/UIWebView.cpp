/*
 * Records what the view was asked to show and reports the load to the delegate before the call
 * returns; a test's error makes URL requests fail.
 */
#include "PlatformLayer/UIKit/Views/UIWebView.h"

namespace
{
NSErrorRef s_FailingLoads;
}

void UIWebView::setFailingLoadsForTesting(NSErrorRef error) { s_FailingLoads = std::move(error); }

void UIWebView::loadRequest(const std::string& url)
{
    m_RequestURL = url;
    m_HTMLString.clear();
    // The failure is held for the delegate, which may load again from inside the call.
    const NSErrorRef failure = s_FailingLoads;
    Finish(failure.get());
}

void UIWebView::loadHTMLString(const std::string& html, const std::string&)
{
    m_HTMLString = html;
    m_RequestURL.clear();
    Finish(nullptr);
}

void UIWebView::Finish(const NSError* error)
{
    // Counted before the delegate check, so loads without a delegate count too.
    ++m_LoadCount;
    // A delegate may release the view inside these calls.
    const StrongRef<UIWebView> self(this);
    if (m_Delegate == nullptr)
        return;
    m_Delegate->webViewDidStartLoad(this);
    if (error != nullptr)
        m_Delegate->webViewDidFailLoadWithError(this, *error);
    else
        m_Delegate->webViewDidFinishLoad(this);
}
