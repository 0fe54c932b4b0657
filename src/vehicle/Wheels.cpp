/*
 * Finds the surface under one wheel each frame and turns it into skid sound, smoke and marks.
 * `Start` needs a SurfaceManager in the scene; without one `surfaceManager` stays unset and
 * `Update` does nothing. `Update` reads the ground hit, then tries the road materials and after
 * them the terrain layers. Each match goes through `ApplySurface`, which stores the choices that
 * `Emission` acts on, so a later match overrides an earlier one.
 */
#include "vehicle/Wheels.h"

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"

using engine::Vector3;

ENGINE_REGISTER_COMPONENT(Wheels)

namespace {

// Engine-made per-collider materials carry this suffix; surfaces are listed by the shared name.
std::string WithoutInstanceSuffix(std::string name) {
    static const std::string suffix = " (Instance)";
    // Repeats until no suffix is left, so "Ice (Instance) (Instance)" also comes back as "Ice".
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    return name;
}

// name == templateName + "(Clone)", without building the string every frame.
bool IsCopyName(const std::string& name, const std::string& templateName) {
    static constexpr std::string_view suffix = "(Clone)";
    // The length test comes first and rejects most names cheaply: for "Smoke" only a name of 5 + 7
    // = 12 characters goes on to the two comparisons.
    return name.size() == templateName.size() + suffix.size() &&
           name.compare(0, templateName.size(), templateName) == 0 &&
           name.compare(templateName.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// The ground hit, the terrain and the current surface are not listed, because `Start` and `Update`
// find them again.
void Wheels::Reflect(engine::Reflector& r) {
    engine::Field(r, "surfaceManager", surfaceManager);
    engine::Field(r, "wheelCollider", wheelCollider);
    engine::Field(r, "skidmarks", skidmarks);
    engine::Field(r, "lastSkid", lastSkid);
    engine::Field(r, "skidAudioSource", skidAudioSource);
    engine::Field(r, "shouldEmit", shouldEmit);
    engine::Field(r, "useSkidmarks", useSkidmarks);
    engine::Field(r, "wheelParticleChildren", wheelParticleChildren);
}

void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
    // Looks the collider up itself, so this also works before `Start` has run.
    if (!wheelCollider) wheelCollider = GetComponent<engine::WheelCollider>();
    engine::WheelCollider* wc = wheelCollider.get();
    if (!wc) return;
    // The spring is copied, changed and written back whole, so its other settings keep their
    // values.
    engine::JointSpring s = wc->suspensionSpring;
    s.spring = spring;
    s.damper = damper;
    wc->suspensionSpring = s;
    wc->mass = mass;
    wc->wheelDampingRate = 1;
}

void Wheels::Start() {
    auto* manager = scene()->FindObjectOfType<SurfaceManager>();
    if (!manager) return;
    // Must be set before `ComponentSetup`, which uses the manager without a null check.
    surfaceManager = manager;
    ComponentSetup();
    TerrainSetup();
}

void Wheels::ComponentSetup() {
    if (!wheelCollider) wheelCollider = GetComponent<engine::WheelCollider>();
    if (auto* marks = scene()->FindObjectOfType<Skidmark>()) skidmarks = marks;
    if (auto* source = GetComponent<engine::AudioSource>()) skidAudioSource = source;
    if (auto* source = skidAudioSource.get()) {
        source->spatialBlend = 1;
        // The source loops all the time and is made audible or silent through its volume alone.
        source->loop = true;
    }
    SurfaceManager* manager = surfaceManager.get();
    for (const auto& s : manager->terrainSurfaceTypes)
        if (auto* t = s.skidParticle.get()) CreateParticleChild(*t);
    for (const auto& s : manager->physicMaterialSurface)
        if (auto* t = s.skidParticle.get()) CreateParticleChild(*t);
}

// Surfaces often share one particle template. The list of names already made keeps it to one copy
// per wheel, however many surfaces use it.
void Wheels::CreateParticleChild(const engine::GameObject& particleTemplate) {
    const std::string childName = particleTemplate.name + "(Clone)";
    for (const auto& n : wheelParticleChildren)
        if (n == childName) return;
    engine::GameObject* copy =
        scene()->Instantiate(particleTemplate, transform()->position(), engine::Quaternion::identity());
    // `IsCopyName` finds the copy by this exact name, so the two must keep the same suffix.
    copy->name = childName;
    copy->transform()->SetParent(transform(), true);
    // With its own emission off, the system gives off only the particles that `Emission` asks for.
    if (auto* ps = copy->GetComponent<engine::ParticleSystem>()) ps->emission.enabled = false;
    wheelParticleChildren.push_back(childName);
}

void Wheels::TerrainSetup() {
    engine::Terrain* t = engine::Terrain::activeTerrain();
    if (!t) return;
    terrain = t;
    terrainData = t->terrainData;
    if (terrainData) splatPrototypes = terrainData->terrainLayers();
}

void Wheels::Update() {
    // The detection steps below use the manager unchecked and rely on this test.
    if (!surfaceManager) return;
    // Sound, smoke and skid marks are only ever heard or seen; the surface under the wheel is
    // followed either way (the telemetry records it).
    const bool presented = engine::Application::hasPresentation();
    if (auto* source = skidAudioSource.get(); source && presented)
        if (!source->isPlaying()) source->Play();
    if (auto* wc = wheelCollider.get())
        wc->GetGroundHit(wheelHit);
    else
        wheelHit = {};
    DetectPhysicMaterial();
    DetectTerrain();
    if (presented) Emission();
}

void Wheels::DetectPhysicMaterial() {
    engine::Collider* ground = wheelHit.collider.get();
    // With no ground under the wheel the last surface's settings stay in force.
    if (!ground) return;
    const auto& material = ground->activeMaterial();
    if (!material) return;
    currentPhysicMaterial = material;
    const std::string name = WithoutInstanceSuffix(material->name);
    // Compared by name and not by pointer, since a collider may hold its own instance of the
    // listed material.
    for (const auto& s : surfaceManager->physicMaterialSurface)
        if (s.physicMaterial && s.physicMaterial->name == name) ApplySurface(s);
}

void Wheels::DetectTerrain() {
    engine::Terrain* t = terrain.get();
    if (!t) return;
    if (engine::Collider* ground = wheelHit.collider.get()) {
        if (ground == static_cast<engine::Collider*>(t->collider())) {
            // The layer index is checked against the list kept from `Start` before it is used.
            int layer = GetTerrainTexture(transform()->position());
            currentTexture = (layer >= 0 && layer < static_cast<int>(splatPrototypes.size()))
                                 ? splatPrototypes[static_cast<size_t>(layer)].diffuseTexture
                                 : nullptr;
        } else {
            // On ground that is not the terrain the old layer must be forgotten, or it would go on
            // matching below. In the air neither branch runs and the last texture stays.
            currentTexture = nullptr;
        }
    }
    for (const auto& s : surfaceManager->terrainSurfaceTypes)
        if (static_cast<engine::Asset*>(s.texture.get()) == currentTexture.get()) ApplySurface(s);
}

template <class Surface>
void Wheels::ApplySurface(const Surface& surface) {
    engine::AudioSource* source = skidAudioSource.get();
    // The clip is assigned only when it differs, so the playing sound is not set again every
    // frame.
    if (source && surface.skidSound && source->clip != surface.skidSound) source->clip = surface.skidSound;
    // The smoke is looked for among the wheel's children only when someone can see it.
    if (const engine::GameObject* particleTemplate = surface.skidParticle.get();
        particleTemplate && engine::Application::hasPresentation()) {
        for (engine::Transform* child : transform()->children())
            if (IsCopyName(child->gameObject()->name, particleTemplate->name))
                particleToEmit = child->gameObject()->GetComponent<engine::ParticleSystem>();
    }
    // Loose ground gives effects from speed alone, above 5 m/s, even if the wheel does not slip.
    if (surface.surfaceType == SurfaceManager::SurfaceType::OffRoad && source && BodySpeed() > 5.0f) {
        shouldEmit = true;
        source->SetVolume(0.5f);
    }
    useSkidmarks = surface.allowSkidmark;
}

Vector3 Wheels::BodyVelocity() const {
    const engine::WheelCollider* wc = wheelCollider.get();
    // The collider's own body comes first; without a collider the nearest body up the hierarchy
    // serves, and without either the velocity is zero.
    const engine::Rigidbody* body = wc ? wc->attachedRigidbody() : GetComponentInParent<engine::Rigidbody>();
    return body ? body->velocity() : Vector3{};
}

float Wheels::BodySpeed() const {
    return BodyVelocity().magnitude();
}

void Wheels::Emission() {
    const engine::WheelCollider* wc = wheelCollider.get();
    engine::AudioSource* source = skidAudioSource.get();
    if (shouldEmit && wc && wc->isGrounded()) {
        if (auto* ps = particleToEmit.get()) ps->Emit(1);
        // The mark is placed one physics step ahead of the hit point: at 20 m/s and a step of 0.02
        // s that is 0.4 m.
        Vector3 skidPoint = wheelHit.point + BodyVelocity() * engine::Time::fixedDeltaTime();
        // The returned index is passed in again next time, which ties a mark to the one before; -1
        // drops that tie.
        if (Skidmark* marks = skidmarks.get())
            lastSkid = useSkidmarks ? marks->AddSkidMark(skidPoint, wheelHit.normal, 0.5f, lastSkid) : -1;
        // Both slips count by size, whatever their sign: 0.2 sideways and -0.1 forward give 0.8.
        if (source)
            source->SetVolume(std::fabs(wheelHit.sidewaysSlip) + std::fabs(wheelHit.forwardSlip) + 0.5f);
    } else {
        lastSkid = -1;
        // Fades by 1 per second of frame time, so a volume of 0.8 takes 0.8 s to go, at any frame
        // rate.
        if (source) source->SetVolume(source->volume() - engine::Time::deltaTime());
    }
}

// Also refreshes `terrain` and `terrainData` from the active terrain. Callers may use
// `terrainData` only after a true result.
bool Wheels::AlphamapCellAt(Vector3 worldPos, int& mapX, int& mapZ) {
    engine::Terrain* t = engine::Terrain::activeTerrain();
    terrain = t;
    terrainData = t ? t->terrainData : nullptr;
    if (!t || !terrainData || terrainData->alphamapLayers() == 0) return false;
    Vector3 origin = t->GetPosition();
    Vector3 size = terrainData->size();
    // Example: with the origin at -500, a size of 1000 and 512 cells, x = 0 gives 0.5 * 512 = cell
    // 256.
    mapX =
        static_cast<int>((worldPos.x - origin.x) / size.x * static_cast<float>(terrainData->alphamapWidth()));
    mapZ = static_cast<int>((worldPos.z - origin.z) / size.z *
                            static_cast<float>(terrainData->alphamapHeight()));
    return true;
}

std::vector<float> Wheels::GetTextureMix(Vector3 worldPos) {
    int mapX = 0, mapZ = 0;
    // Empty when there is no terrain or it has no layers; otherwise one weight per layer, in layer
    // order.
    if (!AlphamapCellAt(worldPos, mapX, mapZ)) return {};
    std::vector<float> mix(static_cast<size_t>(terrainData->alphamapLayers()));
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = terrainData->GetAlphamapWeight(mapX, mapZ, static_cast<int>(i));
    return mix;
}

int Wheels::GetTerrainTexture(Vector3 worldPos) {
    // Asked every step a wheel is on the terrain: the weights are read in place, not gathered.
    int mapX = 0, mapZ = 0;
    // A failed lookup gives 0, which a caller cannot tell from the first layer.
    if (!AlphamapCellAt(worldPos, mapX, mapZ)) return 0;
    int best = 0;
    float bestWeight = 0;
    for (int i = 0; i < terrainData->alphamapLayers(); ++i) {
        const float weight = terrainData->GetAlphamapWeight(mapX, mapZ, i);
        // Strictly greater, so a tie keeps the lower index: 0.2, 0.4, 0.4 gives layer 1, and all
        // zeros give layer 0.
        if (weight > bestWeight) {
            bestWeight = weight;
            best = i;
        }
    }
    return best;
}
