#pragma once
// The thumbnail studio: the product's car spawned on its own in a runtime with rendering on, lit
// by the studio's image-based light and two directional lights, and one camera per shot. Each
// variant is shown through the product framework's own actions, so a tile shows exactly what the
// configurator will show; the rest of the car wears the feature sets' default variants.
//
//   Engine::Runtime runtime({.contentRoot = "content"});
//   auto studio = Thumbnails::Studio::Open(runtime, "Products/talvex-e", error);
//   std::optional<Render::Image> tile = studio->RenderTile("color-c06", error);
//
// Shots, by the variant's feature set:
//   "color"     the car's front three-quarter, whole, in that paint
//   "wheels"    the front-left wheel alone, from the side
//   "trim"      the trim's badge on the tailgate, close (every trim's tile at one scale)
//   "interior"  the driver's seat with the cabin around it, the body taken away
// Backgrounds are a flat light-grey backdrop with a soft ground shadow, painted behind the subject
// after it is drawn (the subject's coverage comes from drawing it over black and over white).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Render/Image.h"
#include "Tile.h"

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine
namespace Kavra {
class Product;
struct Feature;
}  // namespace Kavra
namespace Render {
class Camera;
class RenderSystem;
}  // namespace Render

namespace Thumbnails {

enum class Subject { Paint, Wheels, Trim, Interior };

// The shot for a feature set's code; none for the sets that get no rendered thumbnail.
std::optional<Subject> SubjectOf(std::string_view featureSetCode);

// Tiles are square: 256 pixels, sharp on the panels' tiles of 96 to 160 pixels at twice the density.
inline constexpr int TileSize = 256;
// Colours of a tile's palette: at the tile's size 64 look like 256, in two thirds of the bytes.
inline constexpr int TileColours = 64;

class Studio {
public:
    // Spawns the product (a content path such as "Products/talvex-e") in a new scene of `runtime`
    // and turns rendering on. Null, with the reason in `error`, when either fails.
    static std::unique_ptr<Studio> Open(Engine::Runtime& runtime, const std::string& productPath, std::string& error);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    const Kavra::Product& Product() const { return *product_; }
    // The variants that get a rendered thumbnail, in the variant table's order.
    std::vector<const Kavra::Feature*> Variants() const;

    // The tile of one variant, `size` pixels square. None, with the reason in `error`, for a code
    // the product lacks, a variant of a set without a shot, or a failed drawing.
    std::optional<Render::Image> RenderTile(const std::string& featureCode, std::string& error, int size = TileSize);

private:
    Studio(Engine::Runtime& runtime, Kavra::Product& product, Render::RenderSystem& system);
    void ShowWith(const Kavra::Feature& feature);
    // Hides every object of the car but those on the way to and below `keep` (paths from the car's
    // root); with `showKept`, the kept objects are shown even where the variant table hides them.
    void Isolate(const std::vector<std::string>& keep, bool showKept = false);
    void EndIsolation();
    std::optional<Render::Image> Draw(glm::vec3 clear, int side);
    // What the clear colours become on the way to the screen, from an empty drawing.
    bool MeasureClear();
    // The objects alone (the whole car for none), drawn over black and over white.
    std::optional<Layer> DrawAlone(const std::vector<std::string>& objects);

    Engine::Runtime& runtime_;
    Kavra::Product* product_;
    Render::RenderSystem& system_;
    Render::Camera* camera_ = nullptr;
    // The default variant of each exclusive feature set, by set code.
    std::map<std::string, std::string> defaults_;
    std::vector<Engine::GameObject*> hidden_, shown_;
    Clear clear_;
};

}  // namespace Thumbnails
