#pragma once

#include <gtest/gtest.h>

#include <cmath>

// actual within rel (relative) of expected; exact frequencies are checked at 1e-9.
inline ::testing::AssertionResult relativeNear (double actual, double expected, double rel = 1.0e-9)
{
    if (std::isfinite (actual) && std::abs (actual - expected) <= rel * std::abs (expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << actual << " vs expected " << expected
                                         << " (relative error " << std::abs (actual - expected) / std::abs (expected) << ")";
}
