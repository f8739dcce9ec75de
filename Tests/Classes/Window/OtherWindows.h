#pragma once
#include <cstdint>
#include <string>

// Another client of the X server, as the desktop is to the player's window:
// it finds a top-level window by its title, asks it to close, and takes the
// keyboard focus away from it and gives it back. The X11 headers stay in
// the source: their macros clash with everything else.
class OtherWindows
{
public:
    // Connects to $DISPLAY; valid() is false without a server.
    OtherWindows();
    ~OtherWindows();
    OtherWindows(const OtherWindows&) = delete;
    OtherWindows& operator=(const OtherWindows&) = delete;

    bool valid() const { return m_Display != nullptr; }
    // Polls the top-level windows for one with the title, for up to the time
    // given; 0 when none showed up.
    uint64_t WaitForWindowTitled(const std::string& title, double seconds);
    // The window manager's close request, as a title bar's close button sends it.
    void AskToClose(uint64_t window);
    // A window of this client, mapped and given the keyboard focus: the
    // other window loses it.
    void TakeFocus();
    void GiveFocus(uint64_t window);

private:
    void* m_Display = nullptr;
    uint64_t m_Own = 0;
};
