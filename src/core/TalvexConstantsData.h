/*
 * Groups the settings into plain structs whose fields carry defaults. Each struct has a Visit that
 * offers its fields to a visitor under string keys, and TalvexConstantsData::Visit offers the
 * groups in the same way, so these calls define the layout of the data. Code gets the loaded
 * object from TalvexConstants::Constants(), which can return null, and reads the fields directly.
 * A new setting needs both a member and a matching line in Visit; without that line the visitor
 * does not see it and it keeps its default.
 */
#pragma once
// The settings asset "Data/Constants": every tunable value, in thirteen groups.
// Constructor defaults apply where the asset leaves a field out.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Asset.h"
#include "Engine/Serialization.h"
#include "Tween/Ease.h"
#include "core/CamerasTransitionProperties.h"
#include "core/TalvexViewSO.h"
#include "core/UI_AnimationTransitionProperties.h"

// The settings refer to feature sets by declaration only: the configuration, where they are
// complete, registers this asset's reader.
namespace Talvex::Configuration {
class TalvexFeatureSet;
}

namespace Talvex {

enum class ImageFormat : int { PNG = 0, JPEG = 1 };
// Pairs each enumerator with its text name; a format added to the enum needs an entry here as
// well.
ENGINE_ENUM_NAMES(ImageFormat, {"PNG", ImageFormat::PNG}, {"JPEG", ImageFormat::JPEG})

enum class TextureLocation : int { Editor = 0, Local = 1, Remote = 2 };
ENGINE_ENUM_NAMES(TextureLocation, {"Editor", TextureLocation::Editor}, {"Local", TextureLocation::Local},
                  {"Remote", TextureLocation::Remote})

using ViewRef = Engine::Handle<Views::TalvexViewSO>;

struct DebugConstants {
    // Can only switch mobile behaviour on: TalvexStateManager::IsMobilePlatform returns true for a
    // handheld platform before it looks at this flag, so false does not force desktop.
    bool ForceMobile = false;
    bool ForceAR = false;
    bool ForceDevicePixelRatio = false;
    std::string Version = "v2022-08-05_release";
    bool DisplayVersion = false;
    // The fields are passed as modifiable objects next to their keys, so one function can serve a
    // visitor that fills them in and one that only reads them. The key strings, not the member
    // names, are what the visitor sees: renaming a member is harmless to stored data, while
    // changing a string is not.
    template <class V>
    void Visit(V& v) {
        v("ForceMobile", ForceMobile);
        v("ForceAR", ForceAR);
        v("ForceDevicePixelRatio", ForceDevicePixelRatio);
        v("Version", Version);
        v("DisplayVersion", DisplayVersion);
    }
};

struct LayerConstants {
    std::string LayerUI = "UI";
    std::string LayerHotspot = "Hotspot";
    std::string LayerPath = "Path";
    std::string LayerCar = "Car";
    std::string LayerClose = "Close";
    template <class V>
    void Visit(V& v) {
        v("LayerUI", LayerUI);
        v("LayerHotspot", LayerHotspot);
        v("LayerPath", LayerPath);
        v("LayerCar", LayerCar);
        v("LayerClose", LayerClose);
    }
};

struct PathConstants {
    // TalvexBootstrap::LoadTemplates instantiates the game objects it loads from this folder. It
    // falls back to the same literal when the settings are null, so a new default has to be
    // changed in both places.
    std::string TemplatesResourcesPath = "Templates";
    std::string RulesResourcesPath = "Rules";
    std::string FeatureSetsResourcesPath = "Configuration/FeatureSets";
    // A list, where the feature sets have a single folder, because features are spread over one
    // folder per kind, six by default.
    std::vector<std::string> FeaturesResourcesPaths = {
        "Configuration/Features/Trims",    "Configuration/Features/Colors",   "Configuration/Features/Wheels",
        "Configuration/Features/Interiors", "Configuration/Features/Packages", "Configuration/Features/Accessories",
    };
    template <class V>
    void Visit(V& v) {
        v("TemplatesResourcesPath", TemplatesResourcesPath);
        v("RulesResourcesPath", RulesResourcesPath);
        v("FeatureSetsResourcesPath", FeatureSetsResourcesPath);
        v("FeaturesResourcesPaths", FeaturesResourcesPaths);
    }
};

// These are handles, empty until the asset fills them, so a view left out of the asset reads as
// null and has to be checked before use.
struct ViewsConstants {
    ViewRef Main, OrderFlowMain;
    // Paired by position with Features.ConfigSteps: entry 2 here belongs to entry 2 there.
    // Inserting, removing or moving a step takes the same edit in both lists, or the later steps
    // are matched with the wrong feature sets.
    std::vector<ViewRef> ConfigSteps;
    ViewRef ConfigTrim, ConfigColor, ConfigWheels, ConfigInterior, ConfigPackages, ConfigAccessories;
    ViewRef EnvironnmentCurtain;
    std::vector<ViewRef> TutorialStepsDesktop, TutorialStepsTouch;
    ViewRef Reset, Summary, Photo, Share, EnvSelection;
    std::vector<ViewRef> LandscapeModeViews;
    template <class V>
    void Visit(V& v) {
        v("Main", Main);
        v("OrderFlowMain", OrderFlowMain);
        v("ConfigSteps", ConfigSteps);
        v("ConfigTrim", ConfigTrim);
        v("ConfigColor", ConfigColor);
        v("ConfigWheels", ConfigWheels);
        v("ConfigInterior", ConfigInterior);
        v("ConfigPackages", ConfigPackages);
        v("ConfigAccessories", ConfigAccessories);
        // The key repeats the member's spelling letter for letter; a value stored under this key
        // is found only while the string stays as it is.
        v("EnvironnmentCurtain", EnvironnmentCurtain);
        v("TutorialStepsDesktop", TutorialStepsDesktop);
        v("TutorialStepsTouch", TutorialStepsTouch);
        v("Reset", Reset);
        v("Summary", Summary);
        v("Photo", Photo);
        v("Share", Share);
        v("EnvSelection", EnvSelection);
        v("LandscapeModeViews", LandscapeModeViews);
    }
};

using FeatureSetRef = Engine::Handle<Configuration::TalvexFeatureSet>;

// TalvexFeatureSet is only declared in this header, which is enough to hold handles to it; code
// that reads a set through one of them has to include its full definition.
struct FeatureConstants {
    FeatureSetRef Accessories, Color, Interior, Packages, Trim, Wheels;
    // In step order, index for index with Views.ConfigSteps.
    std::vector<FeatureSetRef> ConfigSteps;
    template <class V>
    void Visit(V& v) {
        v("Accessories", Accessories);
        v("Color", Color);
        v("Interior", Interior);
        v("Packages", Packages);
        v("Trim", Trim);
        v("Wheels", Wheels);
        v("ConfigSteps", ConfigSteps);
    }
};

// The ranges noted beside fields here and in other groups are a convention for whoever edits the
// asset: neither the defaults nor Visit clamps a value.
struct UIConstants {
    float ScrollSpeed = 250.0f;            // 0 to 1000
    float DragThresholdDistance = 10.0f;   // 0 to 100
    // Both colours default to all ones, which is opaque white, so the orange shows as white until
    // the asset supplies it.
    glm::vec4 TalvexOrange{1, 1, 1, 1};
    glm::vec4 TalvexWhite{1, 1, 1, 1};
    UI_AnimationTransitionProperties AnimationTransitionProperties;
    template <class V>
    void Visit(V& v) {
        v("ScrollSpeed", ScrollSpeed);
        v("DragThresholdDistance", DragThresholdDistance);
        v("AnimationTransitionProperties", AnimationTransitionProperties);
        v("TalvexOrange", TalvexOrange);
        v("TalvexWhite", TalvexWhite);
    }
};

struct CameraConstants {
    // The defaults put the active priority one above the inactive one, 11 against 10; raising only
    // the inactive value to 11 would make the two equal.
    int ActivePriority = 11;
    int InactivePriority = 10;
    float MaxDistanceHotspots = 0.9f;  // 0 to 1
    // A handle to an object of its own, so it can be null, unlike the UI group's transition
    // properties, which are held by value.
    Engine::Handle<Cameras::CamerasTransitionProperties> CamerasTransitionProperties;
    template <class V>
    void Visit(V& v) {
        v("ActivePriority", ActivePriority);
        v("InactivePriority", InactivePriority);
        v("MaxDistanceHotspots", MaxDistanceHotspots);
        v("CamerasTransitionProperties", CamerasTransitionProperties);
    }
};

struct ScreenConstants {
    float DefaultDevicePixelRatio = 1.0f;   // 0 to 4
    int ScreenshotResolutionMultiplier = 2;  // 1 to 10
    ImageFormat ScreenshotFormat = ImageFormat::PNG;
    int JPGQuality = 75;  // 1 to 100
    template <class V>
    void Visit(V& v) {
        v("DefaultDevicePixelRatio", DefaultDevicePixelRatio);
        v("ScreenshotResolutionMultiplier", ScreenshotResolutionMultiplier);
        v("ScreenshotFormat", ScreenshotFormat);
        v("JPGQuality", JPGQuality);
    }
};

struct NamesConstants {
    std::string Download = "download";
    template <class V>
    void Visit(V& v) {
        v("Download", Download);
    }
};

// TalvexBootstrap::SetQualitySettings copies these to the runtime during start-up, so a later
// change has no effect there until that method is called again. TargetFPS counts only while
// UseTargetFPS is true: with the defaults, false and 60, the runtime gets a target frame rate of
// -1.
struct QualityConstants {
    bool UseTargetFPS = false;
    int TargetFPS = 60;   // 30 to 240
    int VSyncCount = 0;   // 0 to 3
    template <class V>
    void Visit(V& v) {
        v("UseTargetFPS", UseTargetFPS);
        v("TargetFPS", TargetFPS);
        v("VSyncCount", VSyncCount);
    }
};

// The environment references are added with the environment assets.
struct EnvironmentConstants {
    float TransitionDayNightDuration = 5.0f;
    template <class V>
    void Visit(V& v) {
        v("TransitionDayNightDuration", TransitionDayNightDuration);
    }
};

// Kept for the content's sake; nothing reads it.
struct TextureConstants {
    TextureLocation Location = TextureLocation::Remote;
    std::string LocalBaseAddress;
    std::string RemoteBaseAddress;
    template <class V>
    void Visit(V& v) {
        v("Location", Location);
        v("LocalBaseAddress", LocalBaseAddress);
        v("RemoteBaseAddress", RemoteBaseAddress);
    }
};

struct VideosConstants {
    std::string VideosFolder = "assets/videos";
    float FadeAnimationDuration = 0.5f;
    Tween::Ease FadeAnimationEase = Tween::Ease::InOutQuad;
    template <class V>
    void Visit(V& v) {
        v("VideosFolder", VideosFolder);
        v("FadeAnimationDuration", FadeAnimationDuration);
        v("FadeAnimationEase", FadeAnimationEase);
    }
};

class TalvexConstantsData : public Engine::Asset {
public:
    DebugConstants Debug;
    LayerConstants Layers;
    PathConstants Paths;
    ViewsConstants Views;
    FeatureConstants Features;
    UIConstants UI;
    CameraConstants Camera;
    ScreenConstants Screen;
    NamesConstants Names;
    QualityConstants Quality;
    EnvironmentConstants Environments;
    TextureConstants Textures;
    VideosConstants Videos;

    template <class V>
    void Visit(V& v) {
        // A member template cannot be virtual and this one hides the base version, so the base is
        // called explicitly; without the call its own fields would go unvisited.
        Engine::Asset::Visit(v);
        // A field is identified by its group's key together with its own: ConfigSteps, for
        // example, occurs under both Views and Features.
        v("Debug", Debug);
        v("Layers", Layers);
        v("Paths", Paths);
        v("Views", Views);
        v("Features", Features);
        v("UI", UI);
        v("Camera", Camera);
        v("Screen", Screen);
        v("Names", Names);
        v("Quality", Quality);
        v("Environments", Environments);
        v("Textures", Textures);
        v("Videos", Videos);
    }
};

}  // namespace Talvex
