// The main of every test program. The tests run with a home of their own (ScratchHome), so that no
// test, and no program a test starts, touches the home of whoever runs them. The home is made before
// the first test and removed at exit, after everything made since (the settings, saved at exit, write
// into it last).
#include "tests/support/ScratchHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    static testsupport::ScratchHome home("test");
    return RUN_ALL_TESTS();
}
