/*
 * Sets the global render settings and creates the objects behind a menu screen: sun, ground,
 * hills, camera, sounds and the SettingsLoader. Both image effects and the ambient sound start
 * switched off, and the loader is given the camera and the ambient source to act on. The sky
 * materials are made on first use and then shared by all callers. The returned struct holds plain
 * pointers to objects the scene created, so they are good only as long as those objects exist.
 */
#include "menu/MenuBackdrop.h"

#include "camera/MenuCamera.h"
#include "menu/SettingsLoader.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SoundSynth.h"
#include "platform/render/Bloom.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/SunShafts.h"

namespace menu {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

std::shared_ptr<engine::Material> MenuSky(int index) {
    struct Sky {
        Color top, horizon, ground;
    };
    static const Sky skies[] = {
        {{0.30f, 0.50f, 0.85f, 1}, {0.80f, 0.87f, 0.95f, 1}, {0.36f, 0.34f, 0.31f, 1}},
        {{0.25f, 0.22f, 0.45f, 1}, {0.98f, 0.62f, 0.38f, 1}, {0.30f, 0.24f, 0.22f, 1}},
        {{0.02f, 0.03f, 0.10f, 1}, {0.12f, 0.16f, 0.30f, 1}, {0.05f, 0.05f, 0.07f, 1}},
    };
    // Kept for the life of the program: asking twice for the same index gives the same material,
    // so changing its colours changes every place that uses it.
    static std::shared_ptr<engine::Material> made[3];
    // Out-of-range indices are clamped, not refused: -1 gives day and 5 gives night.
    index = index < 0 ? 0 : index > 2 ? 2 : index;
    if (!made[index]) {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Skybox/Gradient"));
        m->name = std::string("MenuSky") + std::to_string(index + 1);
        m->SetColor("_SkyColor", skies[index].top);
        m->SetColor("_HorizonColor", skies[index].horizon);
        m->SetColor("_GroundColor", skies[index].ground);
        made[index] = m;
    }
    return made[index];
}

MenuBackdrop BuildMenuBackdrop(engine::Scene& scene) {
    MenuBackdrop b;
    // RenderSettings is global, so values from the scene before would carry over; the reset has to
    // precede the assignments below.
    engine::RenderSettings::Reset();
    engine::RenderSettings::skybox = MenuSky(0);
    engine::RenderSettings::ambientLight = Color(0.46f, 0.50f, 0.56f, 1);
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogColor = Color(0.78f, 0.85f, 0.93f, 1);
    // Linear fog starts at 60 and is complete at 600; at 330 it is half strength, (330 - 60) / 540
    // = 0.5.
    engine::RenderSettings::fogStartDistance = 60;
    engine::RenderSettings::fogEndDistance = 600;

    // The sun low ahead and to the right of the view, so the shafts stream past the hills.
    GameObject* sun = scene.CreateGameObject("Sun");
    // The light heads along yaw 200, so the sun stands opposite, at 200 - 180 = 20 degrees. The
    // camera looks along yaw 10, which puts the sun 10 degrees to its right and 12 degrees above
    // the horizon.
    sun->transform()->SetRotation(Quaternion::Euler(12, 200, 0));
    sun->AddComponent<engine::Light>()->intensity = 1.1f;

    GameObject* ground = scene.CreateGameObject("Ground");
    // Sides of 1200 reach 600 from the middle, the distance at which the fog hides everything, so
    // the edge of the plain does not show.
    ground->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshGenerator::Plane(1200, 1200, 4, 4);
    auto grass = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    grass->SetColor(Color(0.30f, 0.46f, 0.24f, 1));
    ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(grass);
    // A few hills and a road sign of posts on the horizon give the effects something to work on.
    auto hill = engine::MeshGenerator::Sphere(1, 16, 10);
    auto hillMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    hillMaterial->SetColor(Color(0.26f, 0.40f, 0.22f, 1));
    // The negative heights sink the centres below the plain, leaving only the rounded tops in
    // view. All four share one mesh and one material.
    const Vector3 hills[] = {{-120, -10, 260}, {-20, -18, 320}, {90, -12, 280}, {200, -20, 360}};
    for (size_t i = 0; i < std::size(hills); ++i) {
        GameObject* h = scene.CreateGameObject("Hill " + std::to_string(i + 1));
        h->transform()->SetPosition(hills[i]);
        h->transform()->SetLocalScale({90, 45, 60});
        h->AddComponent<engine::MeshFilter>()->sharedMesh = hill;
        h->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(hillMaterial);
    }

    GameObject* cam = scene.CreateGameObject("MenuCamera");
    cam->tag = "MainCamera";
    cam->transform()->SetPositionAndRotation({0, 6, 0}, Quaternion::Euler(-4, 10, 0));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 1500;
    // Added but disabled, like the bloom below: the components must exist for the settings to
    // switch them.
    cam->AddComponent<engine::SunShafts>()->SetEnabled(false);
    // The menu's sky is bright all over: only the sun and its halo should glow.
    auto* bloom = cam->AddComponent<engine::Bloom>();
    bloom->threshold = 0.9f;
    bloom->SetEnabled(false);
    cam->AddComponent<engine::AudioListener>();
    cam->AddComponent<Vorn::MenuCamera>();
    b.camera = cam;

    GameObject* sound = scene.CreateGameObject("Sound");
    // Builds one looping source under the Sound object. A spatialBlend of 0 makes it plain 2D
    // sound, so its distance from the listener does not matter.
    auto source = [&](const char* name, std::shared_ptr<engine::AudioClip> clip, bool play, float volume) {
        GameObject* go = scene.CreateGameObject(name, sound->transform());
        auto* s = go->AddComponent<engine::AudioSource>();
        s->clip = std::move(clip);
        s->loop = true;
        s->playOnAwake = play;
        s->spatialBlend = 0;
        s->SetVolume(volume);
        return s;
    };
    b.ambient = source("Ambient", engine::SoundSynth::AmbientLoop(), false, 0.5f);
    // Only the first track starts by itself; the second is created silent and returned for the
    // caller to use.
    b.music = source("Music", engine::MusicSynth::Track(0), true, 1);
    b.music2 = source("Music 2", engine::MusicSynth::Track(1), false, 1);

    auto* loader = scene.CreateGameObject("SettingsLoader")->AddComponent<SettingsLoader>();
    loader->AmbiantSound = b.ambient;
    loader->mainCamera = camera;
    return b;
}

}  // namespace menu
