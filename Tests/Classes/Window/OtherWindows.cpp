/*
 * Drives a second X client connection that acts on windows belonging to other programs. A wait
 * searches the window tree until a titled window is on screen and returns its id, which the close
 * request and the focus return then take; 0 stands for no window and turns both into no-ops.
 * Taking the focus needs a window of this client's own, made on first use and kept until
 * destruction. Requests that change something end in a sync, because Xlib otherwise holds them in
 * its output buffer.
 */
#include "Tests/Classes/Window/OtherWindows.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

// The child of the root (or the root's child itself) with the title.
Window FindTitled(Display* display, Window parent, const std::string& title, int depth)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;
    Window found = 0;
    // The search goes depth first and stops at the first match. Called with depth 0 on the root,
    // it compares titles at depths 0, 1 and 2, so it reaches three levels below the root and no
    // further.
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr)
        {
            if (title == name)
                found = children[i];
            // Xlib allocates both the name and the child list, so each goes back through XFree;
            // the window id found is a plain number and outlives them.
            XFree(name);
        }
        // Under a window manager the client window sits inside its frame.
        if (found == 0 && depth < 2)
            found = FindTitled(display, children[i], title, depth + 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The focus change reaches the server before the caller goes on.
void Flush(Display* display) { XSync(display, False); }
} // namespace

OtherWindows::OtherWindows() : m_Display(XOpenDisplay(nullptr)) {}

OtherWindows::~OtherWindows()
{
    if (m_Display == nullptr)
        return;
    if (m_Own != 0)
        XDestroyWindow(AsDisplay(m_Display), static_cast<Window>(m_Own));
    XCloseDisplay(AsDisplay(m_Display));
}

uint64_t OtherWindows::WaitForWindowTitled(const std::string& title, double seconds)
{
    if (m_Display == nullptr)
        return 0;
    Display* display = AsDisplay(m_Display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // The tree is read afresh each turn, since the window may appear at any time. A titled
        // window that is not yet viewable counts as not found, so the polling goes on.
        const Window window = FindTitled(display, DefaultRootWindow(display), title, 0);
        XWindowAttributes attributes;
        if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void OtherWindows::AskToClose(uint64_t window)
{
    if (m_Display == nullptr || window == 0)
        return;
    Display* display = AsDisplay(m_Display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is passed as longs, which is why the atom and the time go into l[].
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    // That client decides what to do, so the window may still exist on return.
    XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    Flush(display);
}

void OtherWindows::TakeFocus()
{
    if (m_Display == nullptr)
        return;
    Display* display = AsDisplay(m_Display);
    if (m_Own == 0)
    {
        m_Own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
        XMapWindow(display, static_cast<Window>(m_Own));
        Flush(display);
        // Focus can only go to a window that is viewable.
        for (int i = 0; i < 100; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, static_cast<Window>(m_Own), &attributes) != 0 && attributes.map_state == IsViewable)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XSetInputFocus(display, static_cast<Window>(m_Own), RevertToParent, CurrentTime);
    Flush(display);
}

void OtherWindows::GiveFocus(uint64_t window)
{
    if (m_Display == nullptr || window == 0)
        return;
    XSetInputFocus(AsDisplay(m_Display), static_cast<Window>(window), RevertToParent, CurrentTime);
    Flush(AsDisplay(m_Display));
}
