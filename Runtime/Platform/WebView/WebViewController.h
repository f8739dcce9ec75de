#pragma once
#include <string>

#include "PlatformLayer/UIKit/UIViewController.h"
#include "PlatformLayer/UIKit/Views/UIButton.h"
#include "PlatformLayer/UIKit/Views/UIWebView.h"

// Shows one web page over the application's key window with a close button
// under it, and an error page in its place when the page fails to load.
// Closing takes both views away, hides the status bar and lets the engine
// run again; the controller may show another page afterwards. Main thread.
class WebViewController : public UIViewController, public UIWebViewDelegate
{
public:
    WebViewController();

    void load(const std::string& url);
    // The close button's action.
    void action(UIButton* sender);

    void webViewDidFailLoadWithError(UIWebView* webView, const NSError& error) override;

    UIWebView* webView() const { return m_webView.get(); }
    UIButton* closeButton() const { return m_closeButton.get(); }

protected:
    ~WebViewController() override;

private:
    StrongRef<UIWebView> m_webView;
    StrongRef<UIButton> m_closeButton;
};

// The error page for a failure's description, which is escaped so that it
// shows as text.
std::string WebViewErrorPage(const std::string& description);
// The text with &, <, >, " and ' as HTML character references.
std::string EscapeHTMLText(const std::string& text);
