#include "XDisplayClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vesktools
{

namespace
{
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}

// X errors on this connection (a window that went away, a grab of an unmapped window) are
// answers here, not reasons to end the program; the previous handler is restored afterwards.
int lastError = 0;
int recordError (Display*, XErrorEvent* e)
{
    lastError = e->error_code;
    return 0;
}

class ErrorTrap
{
public:
    explicit ErrorTrap (Display* d) : display (d)
    {
        XSync (display, False);
        lastError = 0;
        previous = XSetErrorHandler (recordError);
    }
    ~ErrorTrap() { XSetErrorHandler (previous); }

    bool failed()
    {
        XSync (display, False);
        return lastError != 0;
    }

private:
    Display* display;
    int (*previous) (Display*, XErrorEvent*) = nullptr;
};

int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const auto shift = shiftOf (mask);
    const auto max = mask >> shift;
    return (std::uint32_t) (((pixel & mask) >> shift) * 255ul / max);
}
} // namespace

XDisplayClient::~XDisplayClient()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool XDisplayClient::open (std::string& error)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }
    int event = 0, base = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (asDisplay (display), &event, &base, &major, &minor))
    {
        error = "the X server has no XTEST extension";
        return false;
    }
    return true;
}

unsigned long XDisplayClient::rootWindow() const
{
    return DefaultRootWindow (asDisplay (display));
}

bool XDisplayClient::grab (unsigned long window, WindowPixels& pixels, std::string& error)
{
    auto* d = asDisplay (display);
    ErrorTrap trap (d);

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (d, window, &attributes) == 0 || trap.failed())
    {
        error = "no such window";
        return false;
    }
    if (attributes.map_state != IsViewable)
    {
        error = "the window is not viewable";
        return false;
    }

    XImage* image = XGetImage (d, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes,
                               ZPixmap);
    if (image == nullptr || trap.failed())
    {
        if (image != nullptr)
            XDestroyImage (image);
        error = "the window could not be read (is it inside the screen?)";
        return false;
    }

    pixels.width = image->width;
    pixels.height = image->height;
    pixels.argb.resize ((size_t) image->width * (size_t) image->height);
    const bool plainTrueColour = image->bits_per_pixel == 32 && image->byte_order == LSBFirst
                                 && image->red_mask == 0xff0000ul && image->green_mask == 0xff00ul
                                 && image->blue_mask == 0xfful;
    for (int y = 0; y < image->height; ++y)
    {
        auto* out = pixels.argb.data() + (size_t) y * (size_t) image->width;
        if (plainTrueColour)
        {
            const auto* row = reinterpret_cast<const std::uint32_t*> (image->data + (size_t) y * (size_t) image->bytes_per_line);
            for (int x = 0; x < image->width; ++x)
                out[x] = 0xff000000u | (row[x] & 0xffffffu);
            continue;
        }
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long p = XGetPixel (image, x, y);
            out[x] = 0xff000000u | (channel (p, image->red_mask) << 16) | (channel (p, image->green_mask) << 8)
                     | channel (p, image->blue_mask);
        }
    }
    XDestroyImage (image);
    return true;
}

bool XDisplayClient::moveTo (unsigned long window, int x, int y, std::string& error)
{
    auto* d = asDisplay (display);
    ErrorTrap trap (d);
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (! XTranslateCoordinates (d, window, DefaultRootWindow (d), x, y, &rootX, &rootY, &child) || trap.failed())
    {
        error = "no such window";
        return false;
    }
    XTestFakeMotionEvent (d, DefaultScreen (d), rootX, rootY, CurrentTime);
    XSync (d, False);
    return true;
}

bool XDisplayClient::pressButton (bool down, std::string& error)
{
    auto* d = asDisplay (display);
    if (! XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime))
    {
        error = "the pointer button could not be sent";
        return false;
    }
    XSync (d, False);
    return true;
}

void XDisplayClient::exposeAll (unsigned long window)
{
    auto* d = asDisplay (display);
    ErrorTrap trap (d);
    XClearArea (d, window, 0, 0, 0, 0, True);
    for (const auto& w : descendants (window))
        if (w.viewable)
            XClearArea (d, w.id, 0, 0, 0, 0, True);
    XSync (d, False);
}

std::vector<WindowGeometry> XDisplayClient::descendants (unsigned long window)
{
    std::vector<WindowGeometry> out;
    auto* d = asDisplay (display);
    ErrorTrap trap (d);

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return out;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (d, children[i], &attributes) == 0)
            continue;
        out.push_back ({ children[i], attributes.width, attributes.height, attributes.map_state == IsViewable });
        const auto below = descendants (children[i]);
        out.insert (out.end(), below.begin(), below.end());
    }
    if (children != nullptr)
        XFree (children);
    return out;
}

} // namespace vesktools
