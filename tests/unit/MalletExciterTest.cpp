/*
 * Exercises the mallet exciter's force and noise outputs by setting its fields directly and
 * stepping process, then through a whole voice. Its contact model runs while active is set and
 * must clear that flag by itself, either when the mallet has left or at a time limit. The double
 * bounce is a separate pair of pulses that works with the contact model switched off. Motion is
 * set through position and previousPosition, whose difference is the travel of one step.
 */
#include "VoiceRig.h"

#include <gtest/gtest.h>

using namespace vesk;
using vesk::test::VoiceRig;

namespace
{
// A mallet as prepared at 48 kHz, armed, with every side component silent.
MalletExciter armedMallet()
{
    MalletExciter m;
    // The mallet takes two steps per 48 kHz sample. The period must stay the inverse of the rate.
    m.rate = 96000.0;
    m.period = 1.0 / 96000.0;
    m.active = 1;
    m.noiseFade = 1.0;
    return m;
}
} // namespace

TEST (MalletExciter, RestingMalletGivesNoForceAndStopsAtTheTimeLimit)
{
    MalletExciter m = armedMallet();
    m.position = m.previousPosition = 0.0;
    // 0.014 s at 96000 steps per second is about 1344 steps. The mallet must stay active for all
    // of them and stop on the next one.
    const int limit = (int) std::floor (0.014 * m.rate);
    for (int step = 1; step <= limit; ++step)
    {
        // Starts at 1.0 so that the zero below can only come from process writing it.
        double noise = 1.0;
        ASSERT_EQ (m.process (0.0, 0.0, 0.0, 0.0, noise), 0.0);
        ASSERT_EQ (noise, 0.0);
        ASSERT_EQ (m.active, 1) << "step " << step;
    }
    double noise = 0.0;
    m.process (0.0, 0.0, 0.0, 0.0, noise);
    EXPECT_EQ (m.active, 0);
}

TEST (MalletExciter, ApproachWithoutCompressionTakesTheContactBranch)
{
    MalletExciter m = armedMallet();
    m.position = 0.0;
    m.previousPosition = -1e-6; // moving in, surface not yet reached
    m.contactAux = 0.3;
    double noise = 0.0;
    EXPECT_EQ (m.process (0.0, 0.0, 0.0, 0.0, noise), 0.0);
    EXPECT_EQ (m.contactAux, 0.3); // g = 0 leaves it as it was
    EXPECT_EQ (m.active, 1);
}

// A contact variable left over after separation must not hold the mallet in contact.
TEST (MalletExciter, ContactVariableIsDroppedOnceTheMalletHasLeft)
{
    MalletExciter m = armedMallet();
    m.contactMade = 1;
    m.position = -1e-4;
    m.previousPosition = -0.9e-4; // moving away
    m.contactAux = 0.2;
    double noise = 0.0;
    EXPECT_EQ (m.process (0.0, 0.0, 0.0, 0.0, noise), 0.0);
    EXPECT_EQ (m.contactAux, 0.0);
    EXPECT_EQ (m.active, 0);
}

TEST (MalletExciter, VeryFastImpactIsLimitedTo900)
{
    MalletExciter m = armedMallet();
    m.mass = 0.001;
    m.stiffness = 1e12;
    m.exponent = 2.3;
    m.contactDamping = 0.5;
    m.position = 0.0;
    // A travel of 0.05 per step is a speed of 4800 per second, enough with this stiffness to push
    // the force to its limit.
    m.previousPosition = -0.05;
    double peak = 0.0;
    for (int step = 0; step < 64; ++step)
    {
        double noise = 0.0;
        const double f = m.process (0.0, 0.0, 0.0, 0.0, noise);
        ASSERT_LE (f, 900.0);
        ASSERT_GE (f, 0.0);
        peak = std::max (peak, f);
    }
    // Equality shows that the limit was really reached; the bounds in the loop alone would also
    // pass for a weak hit.
    EXPECT_EQ (peak, 900.0);
}

TEST (MalletExciter, DoubleBounceEndsExactlyAfterItsSecondPulse)
{
    struct Case
    {
        int firstLength, secondStart, secondLength;
    };
    // In the second case the first pulse is longer than the whole bounce, which ends at 160 + 32 =
    // 192. It must hide the second pulse and be cut off at step 192.
    for (const Case c : { Case { 20, 160, 32 }, Case { 200, 160, 32 } })
    {
        SCOPED_TRACE ("first pulse " + std::to_string (c.firstLength));
        MalletExciter m = armedMallet();
        // With the contact model off, the pulses are the only force.
        m.active = 0;
        m.bounceLevel = 0.5;
        m.bounceFirstLength = c.firstLength;
        m.bounceSecondStart = c.secondStart;
        m.bounceSecondLength = c.secondLength;
        const int end = c.secondStart + c.secondLength;
        for (int n = 0; n < end + 8; ++n)
        {
            double noise = 0.0;
            const double f = m.process (0.0, 0.0, 0.0, 0.0, noise);
            double expected = 0.0;
            // The first pulse takes precedence where the two overlap. At level 0.5 its peak is 14
            // * 0.5 = 7, reached at step 10 of 20; the second pulse peaks at 2.5.
            if (n < c.firstLength && n < end)
                expected = 14.0 * 0.5 * std::pow (std::sin (M_PI * n / c.firstLength), 2.0);
            else if (n >= c.secondStart && n < end)
                expected = 5.0 * 0.5 * std::pow (std::sin (M_PI * (n - c.secondStart) / c.secondLength), 2.0);
            ASSERT_NEAR (f, expected, 1e-12) << "step " << n;
            // The level must be cleared by the call for the last step, 191, neither earlier nor
            // later.
            ASSERT_EQ (m.bounceLevel == 0.0, n + 1 >= end) << "step " << n;
        }
    }
}

TEST (MalletExciter, SilentComponentsGiveExactlyZeroNoise)
{
    MalletExciter m = armedMallet();
    m.active = 0;
    const std::uint32_t seed = m.exciterSeed;
    for (int n = 0; n < 100; ++n)
    {
        double noise = 1.0;
        ASSERT_EQ (m.process (0.3, 0.2, 1e-3, 1e-5, noise), 0.0);
        ASSERT_EQ (noise, 0.0);
    }
    EXPECT_EQ (m.exciterSeed, seed); // no draws either
}

// Struck through a voice, over strike speed, hardness and mass, on light and heavy surfaces and
// with the clapper: the mallet always touches, leaves and ends its contact model. Soft heavy
// mallets on low notes press in for well over a hundred milliseconds before they leave.
TEST (MalletExciter, AlwaysLeavesContact)
{
    int cases = 0;
    for (int note : { 21, 60, 120 })
        for (double velocity : { 0.0, 0.2, 0.6, 1.0 })
            for (double hardness : { 0.0, 0.5, 1.0 })
                for (double mass : { 0.0, 0.5, 1.0 })
                    for (double metal : { 0.0, 0.5, 1.0 })
                    {
                        SCOPED_TRACE ("note " + std::to_string (note) + " velocity " + std::to_string (velocity)
                                      + " hardness " + std::to_string (hardness) + " mass " + std::to_string (mass)
                                      + " metal " + std::to_string (metal));
                        VoiceRig rig;
                        rig.settings.malletHardness = hardness;
                        rig.settings.malletMass = mass;
                        rig.settings.clapperMetal = metal;
                        rig.strike (note, velocity);
                        // Stops as soon as the contact model ends; reaching the half second with
                        // it still active fails the first check below.
                        for (int n = 0; n < 24000 && rig.v().mallet.active; ++n) // 0.5 s
                            rig.render();
                        EXPECT_EQ (rig.v().mallet.active, 0);
                        EXPECT_EQ (rig.v().mallet.contactMade, 1);
                        EXPECT_EQ (rig.v().mallet.contactAux, 0.0);
                        ++cases;
                    }
    // 3 notes * 4 velocities * 3 hardnesses * 3 masses * 3 metal amounts = 324. Adding a value to
    // a list above changes this number.
    EXPECT_EQ (cases, 324);
}
