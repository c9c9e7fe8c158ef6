// Tests that need the program's real window: they run where the host shows one (under xvfb-run) and
// are skipped elsewhere, saying why.
#pragma once

#include "compat/host/Host.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace testsupport {

// Why the host shows no window here; empty when it does. A window host asked for that cannot start fails
// the test as well.
inline std::string whyNoWindow()
{
    try {
        if (compat::host::current().capabilities().window)
            return {};
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what(); // asked for a window host that cannot start
        return failure.what();
    }
    return "no window system here (" + compat::host::selectionReport() + ")";
}

} // namespace testsupport
