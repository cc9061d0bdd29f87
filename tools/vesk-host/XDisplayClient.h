#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesktools
{

// Pixels of a window as 0xAARRGGBB, row by row.
struct WindowPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at (int x, int y) const { return argb[(size_t) y * (size_t) width + (size_t) x]; }
};

struct WindowGeometry
{
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// A connection of its own to the X display, for what a person at the screen does and sees: real
// pointer input through the XTEST extension, and pictures of windows.
class XDisplayClient
{
public:
    XDisplayClient() = default;
    XDisplayClient (const XDisplayClient&) = delete;
    XDisplayClient& operator= (const XDisplayClient&) = delete;
    ~XDisplayClient();

    bool open (std::string& error);

    // The window's contents, its child windows included; false when it is not viewable.
    bool grab (unsigned long window, WindowPixels& pixels, std::string& error);

    // Moves the pointer to (x, y) of the window and clicks the first button.
    bool moveTo (unsigned long window, int x, int y, std::string& error);
    bool pressButton (bool down, std::string& error);

    // Tells the window and every window inside it that all of it must be drawn again, as when
    // it comes back from under another window.
    void exposeAll (unsigned long window);

    // Every window below this one, depth first.
    std::vector<WindowGeometry> descendants (unsigned long window);
    unsigned long rootWindow() const;

private:
    void* display = nullptr;
};

} // namespace vesktools
