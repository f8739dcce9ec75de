#pragma once
#include <string>

#include "PlatformLayer/Foundation/NSError.h"
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "PlatformLayer/UIKit/UIColor.h"

class UIWebView;

// Told as a web view's loads start, finish or fail.
class UIWebViewDelegate
{
public:
    virtual void webViewDidStartLoad(UIWebView*) {}
    virtual void webViewDidFinishLoad(UIWebView*) {}
    virtual void webViewDidFailLoadWithError(UIWebView*, const NSError&) {}

protected:
    ~UIWebViewDelegate() = default;
};

// A view that shows a web page. Headless it fetches nothing and opens no
// browser: it records the URL or the text it was asked to show, and tells
// its delegate that the load started and then finished, or failed when a
// test asked for that. Main thread.
class UIWebView : public UIView
{
public:
    explicit UIWebView(const CGRect& frame) : UIView(frame) {}

    const UIColor& backgroundColor() const { return m_BackgroundColor; }
    void setBackgroundColor(const UIColor& color) { m_BackgroundColor = color; }
    bool scalesPageToFit() const { return m_ScalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    // Not retained.
    UIWebViewDelegate* delegate() const { return m_Delegate; }
    void setDelegate(UIWebViewDelegate* delegate) { m_Delegate = delegate; }

    // A request for the URL.
    void loadRequest(const std::string& url);
    // The text as the page, with no base URL when it is empty.
    void loadHTMLString(const std::string& html, const std::string& baseURL);

    // What the view shows: the last request's URL, or the last text (the
    // other one is empty).
    const std::string& requestURL() const { return m_RequestURL; }
    const std::string& htmlString() const { return m_HTMLString; }
    int loadCount() const { return m_LoadCount; }

    // While set, every request fails with this error (text loads still show).
    static void setFailingLoadsForTesting(NSErrorRef error);

protected:
    ~UIWebView() override = default;

private:
    void Finish(const NSError* error);

    UIColor m_BackgroundColor;
    bool m_ScalesPageToFit = false;
    UIWebViewDelegate* m_Delegate = nullptr;
    std::string m_RequestURL;
    std::string m_HTMLString;
    int m_LoadCount = 0;
};
