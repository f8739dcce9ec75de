/*
 * Builds a web view and a close button once, then attaches them to the key window on each load and
 * detaches them when the button is pressed. The controller is the web view's delegate, so a failed
 * load comes back to it and is answered with a generated HTML page in the same view.
 */
#include "Runtime/Platform/WebView/WebViewController.h"

#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/PlayerLoop/PlayerPause.h"

namespace
{
// The two frames stack without a gap: the page covers y 16 to 448 (16 + 432), and the button
// starts at 448 and ends at 480.
constexpr CGRect kWebViewFrame = CGRectMake(0.0, 16.0, 320.0, 432.0);
constexpr CGRect kCloseButtonFrame = CGRectMake(0.0, 448.0, 320.0, 32.0);
}

WebViewController::WebViewController() : m_webView(MakeObject<UIWebView>(kWebViewFrame)), m_closeButton(UIButton::buttonWithType(UIButton::kButtonTypeRoundedRect))
{
    m_webView->setBackgroundColor(UIColor::whiteColor());
    m_webView->setScalesPageToFit(true);
    m_webView->setDelegate(this);
    m_closeButton->setFrame(kCloseButtonFrame);
    m_closeButton->setTitle("Close", UIButton::kControlStateNormal);
    m_closeButton->setBackgroundColor(UIColor::clearColor());
    m_closeButton->addTarget([this](UIButton* sender) { action(sender); }, UIButton::kControlEventTouchUpInside);
}

WebViewController::~WebViewController()
{
    // The delegate goes first, so that a web view still held elsewhere has no pointer to a
    // destroyed controller.
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
}

void WebViewController::load(const std::string& url)
{
    // Without a key window nothing is attached, yet the status bar is still shown and the request
    // still starts.
    if (UIWindow* window = UIWindow::keyWindow())
    {
        window->addSubview(m_webView.get());
        window->addSubview(m_closeButton.get());
    }
    UIApplication::sharedApplication().setStatusBarHidden(false);
    m_webView->loadRequest(url);
}

void WebViewController::action(UIButton*)
{
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    UIApplication::sharedApplication().setStatusBarHidden(true);
    // Only the closing side touches the pause state: load does not pause the player itself.
    SetPlayerPause(kPlayerRunning, true);
}

void WebViewController::webViewDidFailLoadWithError(UIWebView* webView, const NSError& error)
{
    webView->loadHTMLString(WebViewErrorPage(error.localizedDescription()), std::string());
}

std::string WebViewErrorPage(const std::string& description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTMLText(description) + "</font></center></html>";
}

std::string EscapeHTMLText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the source characters, so the ampersand of a reference just written is not
    // escaped again. "R&D" grows from 3 characters to 7, beyond the reserved size, which is only a
    // starting capacity.
    for (char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}
