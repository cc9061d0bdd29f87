/*
 * Puts a plug-in's editor into a desktop window and works it through an X connection: pointer
 * events go out to the server and pictures come back from it. The plug-in reacts only while the
 * message loop runs, so the actions here end with pump() before the caller looks at the outcome. A
 * page click goes from the tab table through the design scale to drag(), and waitForPicture()
 * repeats grab() until the picture settles.
 */
#include "EditorWindow.h"

namespace veskhost
{

namespace
{
struct TabPlace
{
    const char* page;
    juce::Rectangle<int> bounds;
};

// The header tabs of the editor's view.
const TabPlace tabPlaces[] = {
    { "ENGINE", { 540, 8, 58, 26 } }, { "MOD", { 602, 8, 42, 26 } },  { "FX", { 648, 8, 36, 26 } },
    { "ARP", { 688, 8, 40, 26 } },    { "TUNE", { 732, 8, 44, 26 } }, { "INFO", { 780, 8, 38, 26 } },
};

// Compares each pixel with the top-left one as a 32-bit value, so the image must use four bytes
// per pixel and hold at least one pixel. grab() delivers such ARGB images.
bool isFlat (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto first = *reinterpret_cast<const juce::uint32*> (data.getLinePointer (0));
    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
        for (int x = 0; x < data.width; ++x)
            if (row[x] != first)
                return false;
    }
    return true;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Rows are compared one at a time because an image line may be longer in memory than its
    // visible pixels, and the bytes in between mean nothing.
    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) da.width * sizeof (juce::uint32)) != 0)
            return false;
    return true;
}
} // namespace

const juce::StringArray& EditorLayout::pageNames()
{
    static const juce::StringArray names = [] {
        juce::StringArray n;
        for (const auto& t : tabPlaces)
            n.add (t.page);
        return n;
    }();
    return names;
}

std::optional<juce::Rectangle<int>> EditorLayout::tabBounds (const juce::String& page)
{
    for (const auto& t : tabPlaces)
        if (page.equalsIgnoreCase (t.page))
            return t.bounds;
    return std::nullopt;
}

// The smaller ratio keeps the whole design inside the window, and no offset is added because the
// design starts at the top-left corner. The centre of the ENGINE tab is (569, 21); in a 1440 x 840
// window the scale is 1.5, which gives (853.5, 31.5) and, rounded down, pixel (853, 31).
juce::Point<int> EditorLayout::designToWindow (juce::Point<float> design, juce::Rectangle<int> window)
{
    const float s = std::min ((float) window.getWidth() / (float) designWidth,
                              (float) window.getHeight() / (float) designHeight);
    return { (int) std::floor (design.x * s), (int) std::floor (design.y * s) };
}

// The host's top-level window: it holds the editor at its top-left corner and follows its size.
class EditorWindow::Frame : public juce::Component
{
public:
    Frame (std::unique_ptr<juce::AudioProcessorEditor> editorIn, juce::Point<int> topLeft)
        : editor (std::move (editorIn))
    {
        setOpaque (true);
        setTopLeftPosition (topLeft);
        setSize (editor->getWidth(), editor->getHeight());
        // The native window is created before the editor becomes a child, so that the plug-in's
        // view has a parent window to attach to.
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        addAndMakeVisible (*editor);
        setVisible (true);
    }

    ~Frame() override
    {
        // The plug-in's view goes before the window it is embedded in.
        removeChildComponent (editor.get());
        editor.reset();
    }

    juce::AudioProcessorEditor& getEditor() { return *editor; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // A new size of the editor, whether set by resize() or by the plug-in itself, reaches the
    // window through this callback.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (child->getWidth(), child->getHeight());
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& instance, juce::String& error,
                                                  juce::Point<int> topLeft)
{
    if (! instance.hasEditor())
    {
        error = "the plug-in has no editor";
        return nullptr;
    }

    // The constructor is private, so make_unique could not call it. The display is opened before
    // the editor is made, so a failure there leaves no editor to take down.
    std::unique_ptr<EditorWindow> window (new EditorWindow());
    std::string displayError;
    if (! window->display.open (displayError))
    {
        error = displayError;
        return nullptr;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
    {
        error = "the plug-in did not create its editor";
        return nullptr;
    }
    window->frame = std::make_unique<Frame> (std::move (editor), topLeft);
    pump (20);
    return window;
}

EditorWindow::~EditorWindow()
{
    // The editor and its window go first, then the loop runs briefly so that the messages of
    // closing are handled while the X connection is still a live member. After a failed open()
    // there is no frame and the reset does nothing.
    frame.reset();
    pump (20);
}

juce::Rectangle<int> EditorWindow::getSize() const
{
    return frame->getEditor().getLocalBounds();
}

void EditorWindow::resize (int width, int height)
{
    // The size is set on the editor rather than on the frame, which then follows through
    // childBoundsChanged().
    frame->getEditor().setSize (width, height);
    pump (20);
}

unsigned long EditorWindow::getWindowId() const
{
    // The framework passes the X window id inside a void pointer, so the cast goes through an
    // integer of pointer size.
    return (unsigned long) (juce::pointer_sized_uint) frame->getWindowHandle();
}

bool EditorWindow::click (juce::Point<int> point, juce::String& error)
{
    return drag (point, point, error);
}

// Once a display call fails, ok skips the later ones, so the reason reported is that of the first
// failure. With equal points the intermediate moves are left out and the drag is a plain click.
bool EditorWindow::drag (juce::Point<int> from, juce::Point<int> to, juce::String& error)
{
    // Positions are taken in the window as it was at the press: a drag may resize it.
    const auto window = getWindowId();
    std::string why;
    bool ok = display.moveTo (window, from.x, from.y, why);
    pump (40);
    ok = ok && display.pressButton (true, why);
    if (from != to)
    {
        constexpr int steps = 8;
        for (int i = 1; ok && i <= steps; ++i)
        {
            pump (30);
            // Multiplying before dividing makes the last step land exactly on the target. From
            // (10, 10) to (90, 50) the pointer visits (20, 15), (30, 20) and so on up to (90, 50).
            const auto p = from + (to - from) * i / steps;
            ok = display.moveTo (window, p.x, p.y, why);
        }
    }
    pump (40);
    ok = ok && display.pressButton (false, why);
    pump (40);
    if (! ok)
        error = why;
    return ok;
}

bool EditorWindow::moveTo (juce::Point<int> point, juce::String& error)
{
    std::string why;
    const bool ok = display.moveTo (getWindowId(), point.x, point.y, why);
    pump (40);
    if (! ok)
        error = why;
    return ok;
}

bool EditorWindow::holdButton (bool down, juce::String& error)
{
    std::string why;
    const bool ok = display.pressButton (down, why);
    pump (40);
    if (! ok)
        error = why;
    return ok;
}

bool EditorWindow::clickPage (const juce::String& page, juce::String& error)
{
    const auto tab = EditorLayout::tabBounds (page);
    if (! tab.has_value())
    {
        error = "unknown page " + page + " (pages: " + EditorLayout::pageNames().joinIntoString (", ") + ")";
        return false;
    }
    if (! click (EditorLayout::designToWindow (tab->toFloat().getCentre(), getSize()), error))
        return false;

    // Off the window, so that the picture shows the page rather than the tab under the pointer.
    std::string why;
    // The size is read again after the click, since the plug-in may have changed it. The page has
    // been clicked by now, so the outcome of this move does not alter the answer.
    const auto size = getSize();
    display.moveTo (getWindowId(), size.getWidth() + 16, size.getHeight() + 16, why);
    pump (40);
    return true;
}

juce::Image EditorWindow::grab (juce::String& error, bool wholeScreen)
{
    vesktools::WindowPixels pixels;
    std::string why;
    if (! display.grab (wholeScreen ? display.rootWindow() : getWindowId(), pixels, why))
    {
        error = why;
        return {};
    }

    // Opaque pixels, so the framework's premultiplied form is the plain one.
    juce::Image image (juce::Image::ARGB, pixels.width, pixels.height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    // The source rows are packed without gaps while the image may pad its lines, so each row is
    // copied to its own line start.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy (data.getLinePointer (y), pixels.argb.data() + (size_t) y * (size_t) pixels.width,
                     (size_t) pixels.width * sizeof (juce::uint32));
    return image;
}

// Needs two equal looks, then asks for a full redraw and needs two more, so the earliest answer
// comes at the fourth look, after about 240 ms of pumping. A changed picture in between only
// restarts the comparison; the redraw is not asked for again.
juce::Image EditorWindow::waitForPicture (int timeoutMs, const juce::Image* differentFrom, bool wholeScreen)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    juce::Image previous;
    bool redrawn = false;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        pump (60);
        juce::String error;
        // While an inner window still has an old size, the look counts as empty, which also clears
        // the picture to compare with.
        auto image = innerWindowsFollow() ? grab (error, wholeScreen) : juce::Image();
        const bool showsSomething = image.isValid() && ! isFlat (image)
                                    && (differentFrom == nullptr || ! samePixels (image, *differentFrom));
        if (showsSomething && previous.isValid() && samePixels (image, previous))
        {
            if (redrawn)
                return image;
            display.exposeAll (getWindowId());
            redrawn = true;
            // Emptying the image makes previous empty too, so a picture from before the redraw
            // cannot count as one of the two equal looks after it.
            image = {};
        }
        previous = showsSomething ? image : juce::Image();
    }
    return {};
}

bool EditorWindow::innerWindowsFollow()
{
    const auto size = getSize();
    int following = 0;
    for (const auto& w : innerWindows())
    {
        if (w.width <= 1 && w.height <= 1)
            continue; // the embedding's keyboard-focus proxy
        if (! w.viewable || w.width != size.getWidth() || w.height != size.getHeight())
            return false;
        ++following;
    }
    // With no full-size inner window the plug-in's view is not there yet, so an empty list must
    // not count as success.
    return following > 0;
}

std::vector<vesktools::WindowGeometry> EditorWindow::innerWindows()
{
    return display.descendants (getWindowId());
}

// Has to be called on the message thread, and callbacks of the plug-in may run before it returns.
void EditorWindow::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace veskhost
