// A fresh engine per test, stepped at a chosen frame time, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/settings.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        plat::log().clear();
        plat::log().set_echo(nullptr);
        eng.set_time_scale(1);
        // Every ad request answered, as in scripts; the tests of the caps set them.
        eng.settings().interstitial_min_gap = 0;
        eng.settings().interstitial_first_after = 0;
    }
    void step(int frames = 1, double dt = 1.0 / 64.0) {
        for (int i = 0; i < frames; ++i) eng.frame(dt);
    }
    // Builds `fn` as scene data into a fresh scene.
    void scene(const std::function<void()>& fn, const std::string& name = "Test") {
        eng.open_empty_scene(name);
        eng.build(fn);
    }
    bool logged(const std::string& text) const { return plat::log().count(text) > 0; }
    // The scene's main camera, as `main_camera()` finds it: tagged "MainCamera", with a Camera.
    plat::SceneObject* main_camera_object(const std::string& name = "Main Camera") {
        plat::SceneObject* cam = eng.create_object(name);
        cam->tag = "MainCamera";
        cam->add_component<plat::Camera>();
        return cam;
    }

    plat::Engine eng;
};
