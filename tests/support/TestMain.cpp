// The main of every test of the module: the subsystems register their types once, as the
// module entry does for the hosts, before any test creates a runtime.
#include <gtest/gtest.h>

#include "app/TalvexModule.h"

int main(int argc, char** argv) {
    Talvex::App::RegisterModule();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
