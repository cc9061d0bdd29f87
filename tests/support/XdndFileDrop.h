#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vesktest
{

// Drags files onto an X window and drops them the way a file manager does: the XDND protocol
// spoken over a connection of its own, with the files offered as a text/uri-list selection.
class XdndFileDrop
{
public:
    XdndFileDrop() = default;
    XdndFileDrop (const XdndFileDrop&) = delete;
    XdndFileDrop& operator= (const XdndFileDrop&) = delete;
    ~XdndFileDrop();

    bool open (std::string& error);

    struct Result
    {
        bool accepted = false; // the target's last status accepted the drop
        bool finished = false; // the target said it was done with the drop
    };

    // Enters the window at (x, y) of its own coordinates and hovers there, moving by a pixel now
    // and then as a pointer does, until `hovered` answers true (or, without it, for a moment);
    // then drops. `runTarget` runs the target's event loop for a moment; it is called between the
    // steps until each answer has come or the time is up.
    Result drop (unsigned long window, int x, int y, const std::vector<std::string>& paths,
                 const std::function<void()>& runTarget, const std::function<bool()>& hovered = {},
                 int timeoutMs = 10000);

private:
    void* display = nullptr;
    unsigned long source = 0;
};

} // namespace vesktest
