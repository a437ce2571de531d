#include "Studio.h"

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Kavra/Product.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/ReflectionProbe.h"
#include "Render/RenderSystem.h"
#include "Tile.h"
#include "app/TalvexModule.h"
#include "configuration/TalvexFeature.h"
#include "core/TalvexConstants.h"

namespace Thumbnails {

namespace {

// Drawings are this many pixels square; a tile averages a few of them into each of its pixels.
constexpr int DrawSize = 1024;

// The studio environment's daylight, twice as strong as the configurator's: a tile is small, and
// the dark paints need the light to keep their colour there.
constexpr const char* StudioLight = "Environments/Lighting/studio-day_ibl.ktx";
constexpr float StudioLightIntensity = 2.0f;

// The car stands at the origin facing +z, its left side at -x (see the model's object tree).
struct Shot {
    glm::vec3 target;     // what the camera looks at, world space
    glm::vec3 direction;  // from the target towards the camera
    float distance;
    float fieldOfView;
    // Share of the tile the framed part's longer side takes; 0 shows the camera's view whole.
    float fill;
    bool groundShadow;
    // Objects drawn alone (paths from the car's root, "{}" standing for the variant's code);
    // none: the whole car.
    std::vector<std::string> drawn;
    // Objects drawn alone to find what the tile is framed on, "{}" standing for every variant of
    // the set, shown together, so that the set's tiles share one scale; none: what is drawn.
    std::vector<std::string> framedOn;
};

Shot ShotFor(Subject subject) {
    switch (subject) {
        case Subject::Paint:
            // The whole car from its front-left three-quarter, a little above the bonnet.
            return {{0.0f, 0.72f, 0.05f}, {-1.1f, 0.3f, 1.0f}, 13.0f, 22.0f, 0.94f, true, {}, {}};
        case Subject::Wheels:
            // The front-left wheel and its brake, straight from the side at hub height (the
            // target is the wheel's hub).
            return {{}, {-1.0f, 0.02f, 0.0f}, 4.0f, 16.0f, 0.86f, true, {"Wheels/{}/FrontLeft", "Wheels/Brakes/FrontLeft"}, {}};
        case Subject::Trim:
            // The badge on the car, seen from behind, a little from the right and above; the model
            // builds the badges low on the tailgate's right.
            return {{0.71f, 0.8f, -2.1f}, {0.12f, 0.1f, -1.0f}, 0.5f, 20.0f, 0.8f, false, {}, {"Badges/{}"}};
        case Subject::Interior:
            // The driver's seat from ahead and to the left, the body taken away; the cabin's floor
            // and steering wheel say where it is.
            return {{-0.38f, 0.86f, -0.05f}, {-0.8f, 0.35f, 0.75f}, 2.2f, 28.0f, 0.0f, false, {"Interior/{}", "Interior/Cabin"}, {}};
    }
    return {};
}

std::vector<std::string> ForVariants(const std::vector<std::string>& paths, const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    for (const auto& p : paths) {
        const auto at = p.find("{}");
        if (at == std::string::npos) out.push_back(p);
        else
            for (const auto& code : codes) out.push_back(std::string(p).replace(at, 2, code));
    }
    return out;
}

void Aim(Render::Camera& camera, const Shot& shot) {
    auto& t = camera.GetGameObject()->GetTransform();
    const glm::vec3 toCamera = glm::normalize(shot.direction);
    t.localPosition = shot.target + toCamera * shot.distance;
    t.localRotation = glm::quatLookAtLH(-toCamera, glm::vec3(0, 1, 0));
    camera.FieldOfView = shot.fieldOfView;
    camera.NearClipPlane = std::max(0.02f, shot.distance * 0.2f);
    camera.FarClipPlane = shot.distance * 10.0f + 20.0f;
}

Engine::GameObject* AddObject(Engine::Scene& scene, const std::string& name, glm::vec3 forward) {
    auto* go = scene.CreateObject(name);
    go->GetTransform().localRotation = glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0, 1, 0));
    return go;
}

}  // namespace

std::optional<Subject> SubjectOf(std::string_view code) {
    if (code == "color") return Subject::Paint;
    if (code == "wheels") return Subject::Wheels;
    if (code == "trim") return Subject::Trim;
    if (code == "interior") return Subject::Interior;
    return std::nullopt;
}

Studio::Studio(Engine::Runtime& runtime, Kavra::Product& product, Render::RenderSystem& system)
    : runtime_(runtime), product_(&product), system_(system) {}

Studio::~Studio() = default;

std::unique_ptr<Studio> Studio::Open(Engine::Runtime& runtime, const std::string& productPath, std::string& error) {
    Talvex::App::RegisterModule();
    Engine::Scene* scene = Engine::SceneManager::CreateScene("Thumbnail Studio");
    Engine::SceneManager::SetActiveScene(scene);
    auto* definition = Engine::Resources::Load<Kavra::ProductAsset>(productPath);
    if (!definition || !definition->Model.Get()) {
        error = "no product with a model at '" + productPath + "'";
        return nullptr;
    }
    Engine::GameObject* root = Engine::Instantiate(*definition->Model.Get(), nullptr, scene);
    if (!root) {
        error = "the product's model did not spawn";
        return nullptr;
    }
    root->SetName(definition->Model->Name());
    auto* product = root->AddComponent<Kavra::Product>(*definition);

    auto* system = Render::RenderSystem::Enable(runtime);
    if (!system) {
        error = "rendering did not start (no display? run through scripts/with-display)";
        return nullptr;
    }
    // Bloom would spill the lamps over the backdrop; the rest is the configurator's look.
    system->GetPostProcessing().Bloom = false;

    auto* light = scene->CreateObject("Studio Light")->AddComponent<Render::ReflectionProbe>();
    light->Ibl = StudioLight;
    light->Intensity = StudioLightIntensity;
    // A warm key from the front left and above, a cool fill from the right: the studio's own pair.
    auto* key = AddObject(*scene, "Key Light", {0.55f, -0.75f, -0.45f})->AddComponent<Render::Light>();
    key->Color = {1.0f, 0.97f, 0.92f};
    key->Intensity = 130000.0f;
    auto* fill = AddObject(*scene, "Fill Light", {-0.7f, -0.35f, -0.4f})->AddComponent<Render::Light>();
    fill->Color = {0.9f, 0.95f, 1.0f};
    fill->Intensity = 45000.0f;

    std::unique_ptr<Studio> studio(new Studio(runtime, *product, *system));
    studio->camera_ = scene->CreateObject("Thumbnail Camera")->AddComponent<Render::Camera>();

    // The rest of the car wears each exclusive set's default variant.
    if (auto* constants = Talvex::TalvexConstants::Constants())
        for (auto* set : Engine::Resources::LoadAll<Talvex::Configuration::TalvexFeatureSet>(
                 constants->Paths.FeatureSetsResourcesPath))
            if (set->IsExclusive && !set->DefaultSelectedFeatures.empty() && set->DefaultSelectedFeatures.front().Get())
                studio->defaults_.emplace(set->FeatureSetID, set->DefaultSelectedFeatures.front()->UID);
    runtime.Step(1.0f / 60);
    if (!studio->MeasureClear()) {
        error = "the empty studio could not be drawn";
        return nullptr;
    }
    return studio;
}

std::vector<const Kavra::Feature*> Studio::Variants() const {
    std::vector<const Kavra::Feature*> out;
    for (const auto& set : product_->Table().FeatureSets)
        if (SubjectOf(set.Code))
            for (const auto& feature : set.Features) out.push_back(&feature);
    return out;
}

void Studio::ShowWith(const Kavra::Feature& feature) {
    const Kavra::VariantTable& table = product_->Table();
    const Kavra::FeatureSet* own = table.SetOf(feature);
    std::vector<const Kavra::Feature*> select;
    for (const auto& [setCode, code] : defaults_) {
        if (own && own->Code == setCode) continue;
        if (const auto* f = table.FindFeature(code)) select.push_back(f);
    }
    select.push_back(&feature);
    product_->ChangeConfiguration(select, {});
}

void Studio::Isolate(const std::vector<std::string>& keep, bool showKept) {
    auto walk = [&](auto& self, Engine::GameObject& object, const std::string& path) -> void {
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            Engine::GameObject* child = object.Child(i);
            const std::string p = path.empty() ? child->Name() : path + "/" + child->Name();
            bool kept = false, onTheWay = false;
            for (const std::string& k : keep) {
                kept |= k == p;
                onTheWay |= k.size() > p.size() && k.compare(0, p.size() + 1, p + "/") == 0;
            }
            if (kept) {
                if (showKept && !child->ActiveSelf()) {
                    child->SetActive(true);
                    shown_.push_back(child);
                }
                continue;
            }
            if (onTheWay) self(self, *child, p);
            else if (child->ActiveSelf()) {
                child->SetActive(false);
                hidden_.push_back(child);
            }
        }
    };
    walk(walk, *product_->GetGameObject(), "");
}

std::optional<Render::Image> Studio::Draw(glm::vec3 clear, int side) {
    camera_->BackgroundColor = {clear, 1.0f};
    return system_.Capture(camera_, side, side);
}

bool Studio::MeasureClear() {
    Isolate({});
    runtime_.Step(1.0f / 60);
    auto black = Draw(glm::vec3(0.0f), 8), white = Draw(glm::vec3(1.0f), 8);
    EndIsolation();
    if (!black || !white) return false;
    clear_.black = {SrgbToLinear(black->pixels[0]), SrgbToLinear(black->pixels[1]), SrgbToLinear(black->pixels[2])};
    clear_.white = {SrgbToLinear(white->pixels[0]), SrgbToLinear(white->pixels[1]), SrgbToLinear(white->pixels[2])};
    return true;
}

std::optional<Layer> Studio::DrawAlone(const std::vector<std::string>& objects) {
    if (!objects.empty()) Isolate(objects, true);
    runtime_.Step(1.0f / 60);
    auto black = Draw(glm::vec3(0.0f), DrawSize), white = Draw(glm::vec3(1.0f), DrawSize);
    EndIsolation();
    if (!black || !white) return std::nullopt;
    return Coverage(*black, *white, clear_);
}

void Studio::EndIsolation() {
    for (Engine::GameObject* object : shown_) object->SetActive(false);
    for (Engine::GameObject* object : hidden_) object->SetActive(true);
    shown_.clear();
    hidden_.clear();
}

std::optional<Render::Image> Studio::RenderTile(const std::string& code, std::string& error, int size) {
    const Kavra::Feature* feature = product_->Table().FindFeature(code);
    const Kavra::FeatureSet* set = feature ? product_->Table().SetOf(*feature) : nullptr;
    if (!feature || !set) {
        error = "the product has no variant '" + code + "'";
        return std::nullopt;
    }
    const std::optional<Subject> subject = SubjectOf(set->Code);
    if (!subject) {
        error = "the feature set '" + set->Code + "' gets no rendered thumbnail";
        return std::nullopt;
    }
    ShowWith(*feature);

    Shot shot = ShotFor(*subject);
    std::vector<std::string> siblings;
    for (const auto& f : set->Features) siblings.push_back(f.Code);
    shot.drawn = ForVariants(shot.drawn, {code});
    shot.framedOn = ForVariants(shot.framedOn, siblings);
    if (*subject == Subject::Wheels)
        if (Engine::GameObject* hub = product_->GetGameObject()->Find(shot.drawn.front()))
            shot.target = hub->GetTransform().Position();

    Aim(*camera_, shot);
    const std::optional<Layer> layer = DrawAlone(shot.drawn);
    const std::optional<Layer> framedOn = shot.framedOn.empty() ? layer : DrawAlone(shot.framedOn);
    if (!layer || !framedOn) {
        error = "the drawing failed";
        return std::nullopt;
    }
    const Bounds bounds = CoveredBounds(*framedOn);
    if (bounds.Empty()) {
        error = "nothing of '" + code + "' is in the picture";
        return std::nullopt;
    }
    Framing framing = shot.fill > 0 ? FitTo(bounds, shot.fill) : Whole(*layer);
    framing.groundShadow = shot.groundShadow;
    return Compose(*layer, framing, bounds, size);
}

}  // namespace Thumbnails
