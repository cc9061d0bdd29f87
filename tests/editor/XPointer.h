#pragma once

// The display's real pointer, moved and pressed through the X test extension, so that windows get
// the same X events a person's mouse would send. Kept apart from the tests: Xlib's macros clash
// with the framework's and GoogleTest's names.
namespace vesktest
{

bool pointerAvailable();
void pointerMoveTo (int screenX, int screenY);
void pointerButton (bool down);

} // namespace vesktest
