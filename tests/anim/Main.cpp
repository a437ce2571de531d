// The suite's scenes and assets name the module's types by "$type": they are registered before
// any test runs, as the host's start-up does.
#include <gtest/gtest.h>

#include "Anim/Controller.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Anim::RegisterTypes();
    return RUN_ALL_TESTS();
}
