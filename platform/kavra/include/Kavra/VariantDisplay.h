#pragma once
// Display information of variants: the name and the thumbnail image. Images
// are read and decoded on a worker thread; the texture is made on the thread
// that collects the result.
//
//   RuntimeConfiguratorData data(*Configurator::Instance());
//   auto task = VariantDisplayData(feature, data).GetDisplayInfoAsync();
//   ... later, or at once to block:  task.Get().Thumbnail
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Render/Texture2D.h"

namespace Kavra {

class Configurator;
struct Feature;
struct StagingElement;

struct VariantDisplayInfo {
    std::string Code;
    std::string Name;
    Render::Texture2D* Thumbnail = nullptr;  // null without an image or when it cannot be read
};

namespace Detail {
struct ThumbnailSlot;
struct DisplayInfoState;
}  // namespace Detail

// A pending display information; copies share one result.
class DisplayInfoTask {
public:
    bool IsDone() const;
    // Waits for the image when needed. Main thread.
    const VariantDisplayInfo& Get() const;

private:
    friend class VariantDisplayData;
    friend class RuntimeConfiguratorData;
    explicit DisplayInfoTask(std::shared_ptr<Detail::DisplayInfoState> state) : state_(std::move(state)) {}
    std::shared_ptr<Detail::DisplayInfoState> state_;
};

// The configurator's run-time data: caches thumbnails by image path, so a
// texture is decoded once and the same texture is handed out after that. The
// textures belong to it (and to tasks still holding them).
class RuntimeConfiguratorData {
public:
    explicit RuntimeConfiguratorData(const Configurator& configurator);
    ~RuntimeConfiguratorData();
    RuntimeConfiguratorData(const RuntimeConfiguratorData&) = delete;
    RuntimeConfiguratorData& operator=(const RuntimeConfiguratorData&) = delete;

    // The same information for an environment: element id, display name and the item's thumbnail.
    DisplayInfoTask GetEnvironmentDisplayInfoAsync(const StagingElement& element);

private:
    friend class VariantDisplayData;
    // Starts reading the image at a content path (once per path); null for an empty path.
    std::shared_ptr<Detail::ThumbnailSlot> Thumbnail(const std::string& contentPath);

    std::filesystem::path contentRoot_;
    std::map<std::string, std::shared_ptr<Detail::ThumbnailSlot>> thumbnails_;
};

class VariantDisplayData {
public:
    VariantDisplayData(const Feature& feature, RuntimeConfiguratorData& data);
    DisplayInfoTask GetDisplayInfoAsync() const;

private:
    std::shared_ptr<Detail::DisplayInfoState> state_;
};

}  // namespace Kavra
