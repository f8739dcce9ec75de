#include "Runtime/Platform/WebView/WebViewController.h"

#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/PlayerLoop/PlayerPause.h"

namespace
{
constexpr CGRect kWebViewFrame = CGRectMake(0.0, 16.0, 320.0, 432.0);
constexpr CGRect kCloseButtonFrame = CGRectMake(0.0, 448.0, 320.0, 32.0);
}

WebViewController::WebViewController() : m_WebView(MakeObject<UIWebView>(kWebViewFrame)), m_CloseButton(UIButton::buttonWithType(UIButton::kButtonTypeRoundedRect))
{
    m_WebView->setBackgroundColor(UIColor::whiteColor());
    m_WebView->setScalesPageToFit(true);
    m_WebView->setDelegate(this);
    m_CloseButton->setFrame(kCloseButtonFrame);
    m_CloseButton->setTitle("Close", UIButton::kControlStateNormal);
    m_CloseButton->setBackgroundColor(UIColor::clearColor());
    m_CloseButton->addTarget([this](UIButton* sender) { action(sender); }, UIButton::kControlEventTouchUpInside);
}

WebViewController::~WebViewController()
{
    m_WebView->setDelegate(nullptr);
    m_WebView->removeFromSuperview();
    m_CloseButton->removeFromSuperview();
}

void WebViewController::load(const std::string& url)
{
    if (UIWindow* window = UIWindow::keyWindow())
    {
        window->addSubview(m_WebView.get());
        window->addSubview(m_CloseButton.get());
    }
    UIApplication::sharedApplication().setStatusBarHidden(false);
    m_WebView->loadRequest(url);
}

void WebViewController::action(UIButton*)
{
    m_WebView->removeFromSuperview();
    m_CloseButton->removeFromSuperview();
    UIApplication::sharedApplication().setStatusBarHidden(true);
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
