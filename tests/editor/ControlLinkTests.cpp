// The editor's controls bound to the real processor's parameters: a change the user makes is one
// gesture on the parameter; a value a host sets from another thread, without a listener call, shows
// on the control after the link's next look, and nothing goes back to the parameter.
#include "GraphWidgetRig.h"

#include "editor/widgets/ButtonLink.h"
#include "editor/widgets/ComboBoxLink.h"
#include "editor/widgets/SliderLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{

// A control and the link tied to it. Members are destroyed in reverse order, so the link goes
// first, while the control it was built on still exists.
struct Bound
{
    std::unique_ptr<juce::Component> control;
    std::unique_ptr<vesk::ControlLink> link;
};

// One kind of control to run through the test. The functions take a plain Component so that one
// loop serves every row; the casts inside them hold only because make in the same row built that
// very type.
struct Row
{
    const char* what;
    const char* id;
    std::function<Bound (juce::RangedAudioParameter&)> make;
    std::function<void (juce::Component&)> userChange; // as the control's own notification
    float hostValue;                                    // normalised, set from another thread
    std::function<float (juce::Component&)> shown;     // the control's value as normalised
};

// Runs setup before the link is built, so a combo box already has its items when the link first
// brings the parameter's value to it. Moving the two pointers out leaves both objects at their
// addresses, so the link can go on using the control.
template <typename Control, typename Link, typename Setup>
Bound bind (juce::RangedAudioParameter& p, Setup&& setup)
{
    auto control = std::make_unique<Control>();
    setup (*control);
    auto link = std::make_unique<Link> (p, *control);
    return { std::move (control), std::move (link) };
}

} // namespace

TEST (ControlLinks, UserChangesAreOneGestureAndHostValuesShowWithoutGoingBack)
{
    vesk::VeskEngineProcessor processor;
    const auto noSetup = [] (auto&) {};
    const Row rows[] = {
        { "a slider", "brightness",
          [&] (juce::RangedAudioParameter& p) { return bind<juce::Slider, vesk::SliderLink> (p, noSetup); },
          [] (juce::Component& c) { static_cast<juce::Slider&> (c).setValue (0.25, juce::sendNotificationSync); }, 0.9f,
          [] (juce::Component& c) { return (float) static_cast<juce::Slider&> (c).getValue(); } },
        { "a toggle", "arpEnabled", // off by default
          [&] (juce::RangedAudioParameter& p)
          {
              return bind<juce::TextButton, vesk::ButtonLink> (p, [] (juce::TextButton& b) { b.setClickingTogglesState (true); });
          },
          [] (juce::Component& c) { static_cast<juce::Button&> (c).setToggleState (true, juce::sendNotificationSync); }, 0.0f,
          [] (juce::Component& c) { return static_cast<juce::Button&> (c).getToggleState() ? 1.0f : 0.0f; } },
        { "a choice box", "profile",
          [&] (juce::RangedAudioParameter& p)
          {
              return bind<juce::ComboBox, vesk::ComboBoxLink> (p, [&p] (juce::ComboBox& b) {
                  // Item ids start at 1 because JUCE keeps 0 for "nothing selected".
                  for (int i = 0; i < p.getNumSteps(); ++i)
                      b.addItem (juce::String (i), i + 1);
              });
          },
          [] (juce::Component& c) { static_cast<juce::ComboBox&> (c).setSelectedItemIndex (3, juce::sendNotificationSync); },
          1.0f,
          [] (juce::Component& c)
          {
              auto& b = static_cast<juce::ComboBox&> (c);
              // With five items, index 3 gives 3 / 4 = 0.75 and the last index gives 1.
              return (float) b.getSelectedItemIndex() / (float) (b.getNumItems() - 1);
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto& parameter = *processor.getParameterState().getParameter (row.id);
        auto bound = row.make (parameter);
        // It shows the parameter's value from the start.
        EXPECT_NEAR (row.shown (*bound.control), parameter.getValue(), 1e-6f);

        {
            // Lives only in this block, so the user's gesture is not counted in the host part
            // below, which starts from zero with a counter of its own.
            vesktest::GestureCounter gestures (parameter);
            row.userChange (*bound.control);
            EXPECT_EQ (gestures.begins, 1);
            EXPECT_EQ (gestures.ends, 1);
            EXPECT_EQ (gestures.values, 1);
            EXPECT_FALSE (gestures.nested);
            EXPECT_NEAR (row.shown (*bound.control), parameter.getValue(), 1e-6f);
        }

        vesktest::GestureCounter gestures (parameter);
        // setValue stores the value without calling listeners, and join makes sure it is stored
        // before the wait begins, so the link can learn of it only by looking at the parameter.
        std::thread ([&] { parameter.setValue (row.hostValue); }).join();
        EXPECT_TRUE (vesktest::pumpUntil ([&] { return std::abs (row.shown (*bound.control) - row.hostValue) < 1e-6f; }, 1000))
            << "the control shows " << row.shown (*bound.control);
        // Keeps the message loop running after the value shows, so that a late write back to the
        // parameter is still counted.
        vesktest::pumpMessages (100);
        EXPECT_EQ (gestures.begins, 0);
        EXPECT_EQ (gestures.values, 0) << "the shown value went back to the parameter";
        // The expected value takes the same trip through the parameter's range, so rounding to a
        // legal step does not fail the check.
        EXPECT_FLOAT_EQ (parameter.getValue(), parameter.convertTo0to1 (parameter.convertFrom0to1 (row.hostValue)));
    }
}
