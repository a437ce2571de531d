// The suite spawns the car's content, which names the renderer's, Kavra's and the animator's types
// by "$type": they are registered before any test runs, as the host's start-up does.
#include <gtest/gtest.h>

#include "Anim/Controller.h"
#include "Kavra/Registration.h"
#include "Render/Registration.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Render::RegisterTypes();
    Kavra::RegisterTypes();
    Anim::RegisterTypes();
    return RUN_ALL_TESTS();
}
