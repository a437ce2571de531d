#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Engine/Runtime.h"
#include "Engine/Scene.h"

// A runtime on the kavra fixture content with the configurator scene loaded and started.
class KavraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "kavra" / "content"});
        ASSERT_NE(Engine::SceneManager::LoadScene("Configurator"), nullptr);
        Frame();  // Start: the configurator spawns its product
    }
    void TearDown() override { runtime.reset(); }
    void Frame() { runtime->Step(1.0f / 60.0f); }

    std::unique_ptr<Engine::Runtime> runtime;
};
