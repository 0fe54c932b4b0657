// A windowed engine with a small hidden window (support/HiddenWindow.h) for tests that look at the
// drawn pixels; skips when no GL context can be made at all.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "support/HiddenWindow.h"

namespace render_test {

using namespace engine;

class RenderTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320, kHeight = 240;

    virtual bool preferGles() const { return false; }

    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineOptions{.headless = false});
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(1);
        Window::Settings s = testing_support::HiddenWindowSettings(kWidth, kHeight);
        s.preferGles = preferGles();
        service_ = testing_support::AddHiddenWindow(*engine_, s);
        if (!service_) GTEST_SKIP() << "no OpenGL window on this machine";
    }
    void TearDown() override {
        engine_.reset();
        RenderSettings::Reset();
    }

    Scene& scene() { return engine_->scene(); }

    // A camera at `position` looking along `forward`, clearing to a solid colour.
    Camera* MakeCamera(Vector3 position, Vector3 forward = Vector3::forward(), Color clear = Color::black()) {
        GameObject* go = scene().CreateGameObject("Camera");
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(Quaternion::LookRotation(forward));
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = clear;
        return cam;
    }

    GameObject* MakeMesh(const std::string& name, std::shared_ptr<Mesh> mesh, Vector3 position,
                         std::shared_ptr<Material> material) {
        GameObject* go = scene().CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }

    static std::shared_ptr<Material> MakeMaterial(const std::string& shader, Color color) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor(color);
        return m;
    }

    // The sun travelling along `direction`.
    Light* MakeSun(Vector3 direction, Color color = Color::white()) {
        GameObject* go = scene().CreateGameObject("Sun");
        go->transform()->SetRotation(Quaternion::LookRotation(direction));
        auto* l = go->AddComponent<Light>();
        l->color = color;
        l->shadows = LightShadows::None;
        return l;
    }

    // A sun straight overhead throwing full, soft shadows, under a dim ambient light: what a test
    // of who casts a shadow draws with.
    Light* MakeShadowingSun() {
        Light* sun = MakeSun(Vector3::down());
        sun->shadows = LightShadows::Soft;
        sun->shadowStrength = 1;
        RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
        return sun;
    }

    // The pixel of a picture where `cam` sees the world point `p`.
    static Color32 PixelAt(const FrameImage& img, const Camera* cam, Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return img.At(int(s.x), kHeight - 1 - int(s.y));
    }

    FrameImage Draw(int frames = 1) {
        engine_->RunFrames(frames);
        FrameImage img = service_->ReadFrame();
        // LEANLINE_RENDER_SHOTS=<folder> keeps every test's picture for a person to look at.
        if (const char* dir = std::getenv("LEANLINE_RENDER_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            WritePng(std::string(dir) + "/" + info->name() + "_" + std::to_string(++shots_) + ".png", img);
        }
        return img;
    }

    std::unique_ptr<Engine> engine_;
    RenderService* service_ = nullptr;
    int shots_ = 0;
};

// Pixels of a picture region whose brightness passes a threshold.
inline int CountBright(const FrameImage& img, int x0, int y0, int x1, int y1, int threshold = 300) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color32 c = img.At(x, y);
            if (c.r + c.g + c.b >= threshold) ++n;
        }
    return n;
}

inline int Brightness(Color32 c) {
    return c.r + c.g + c.b;
}

}  // namespace render_test

namespace render_test {

inline ::testing::AssertionResult ColorNear(engine::Color32 actual, engine::Color32 expected,
                                            int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << "), expected (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace render_test
