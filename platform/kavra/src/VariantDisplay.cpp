/*
 * Loads thumbnails in the background and hands them out with a code and a name.
 * RuntimeConfiguratorData keeps one slot per content path: the first request starts reading and
 * decoding the file on another thread, later ones share the slot. A DisplayInfoTask polls that
 * slot through IsDone, while Get waits if needed and makes the texture on the calling thread.
 */
#include "Kavra/VariantDisplay.h"

#include <chrono>
#include <future>
#include <optional>

#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Kavra/Configurator.h"
#include "Kavra/Product.h"
#include "Kavra/Staging.h"
#include "Render/Image.h"

namespace fs = std::filesystem;

namespace Kavra {

namespace Detail {

struct Decoded {
    std::optional<Render::Image> image;
    std::string error;
};

struct ThumbnailSlot {
    std::string path;
    std::shared_future<Decoded> pending;
    bool collected = false;
    std::unique_ptr<Render::Texture2D> texture;

    // Blocks until the worker has finished on the first call; later calls return the same pointer,
    // or null after a failure. The slot keeps ownership of the texture. The flag is a plain bool,
    // so calls must not overlap.
    Render::Texture2D* Collect() {
        if (!collected) {
            collected = true;
            Decoded d = pending.get();
            if (d.image) texture = std::make_unique<Render::Texture2D>(std::move(*d.image), path);
            else Engine::Log::Error("Kavra: thumbnail '" + path + "' not loaded: " + d.error);
        }
        return texture.get();
    }
};

struct DisplayInfoState {
    VariantDisplayInfo info;
    std::shared_ptr<ThumbnailSlot> slot;
    bool collected = false;
};

}  // namespace Detail

namespace {

// Content paths stay inside the content root.
bool InsideContent(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    // Relies on a normalised path: "a/../b.png" arrives as "b.png" and passes, "a/../../b.png"
    // arrives as "../b.png" and is refused.
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

Detail::Decoded ReadImage(const fs::path& file) {
    Detail::Decoded out;
    std::vector<std::uint8_t> bytes;
    if (!Engine::ReadWholeFile(file, bytes)) {
        out.error = "cannot open the file";
        return out;
    }
    out.image = Render::DecodeImage(bytes, &out.error);
    return out;
}

}  // namespace

bool DisplayInfoTask::IsDone() const {
    if (!state_ || !state_->slot || state_->slot->collected) return true;
    return state_->slot->pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const VariantDisplayInfo& DisplayInfoTask::Get() const {
    static const VariantDisplayInfo none;
    if (!state_) return none;
    if (!state_->collected) {
        state_->collected = true;
        if (state_->slot) state_->info.Thumbnail = state_->slot->Collect();
    }
    return state_->info;
}

RuntimeConfiguratorData::RuntimeConfiguratorData(const Configurator&) {
    if (auto* rt = Engine::Runtime::Current()) contentRoot_ = rt->ContentRoot();
}

RuntimeConfiguratorData::~RuntimeConfiguratorData() = default;

std::shared_ptr<Detail::ThumbnailSlot> RuntimeConfiguratorData::Thumbnail(const std::string& contentPath) {
    if (contentPath.empty()) return nullptr;
    if (auto it = thumbnails_.find(contentPath); it != thumbnails_.end()) return it->second;
    auto slot = std::make_shared<Detail::ThumbnailSlot>();
    slot->path = contentPath;
    fs::path relative = fs::path(contentPath).lexically_normal();
    if (!InsideContent(relative)) {
        // A future that is ready at once sends the refusal the same way as a failed read, so
        // Collect logs the reason.
        std::promise<Detail::Decoded> refused;
        refused.set_value(Detail::Decoded{std::nullopt, "the path leaves the content folder"});
        slot->pending = refused.get_future().share();
    } else {
        // A deferred launch would never report ready to IsDone. Dropping the last reference to
        // this future waits for the read to end.
        slot->pending = std::async(std::launch::async, ReadImage, contentRoot_ / relative).share();
    }
    // The key is the path as given, so "a.png" and "./a.png" load separately. Failures stay cached
    // too.
    thumbnails_.emplace(contentPath, slot);
    return slot;
}

DisplayInfoTask RuntimeConfiguratorData::GetEnvironmentDisplayInfoAsync(const StagingElement& element) {
    auto state = std::make_shared<Detail::DisplayInfoState>();
    state->info.Code = element.ElementId;
    state->info.Name = element.DisplayName();
    if (element.Item) state->slot = Thumbnail(element.Item->Thumbnail);
    return DisplayInfoTask(std::move(state));
}

VariantDisplayData::VariantDisplayData(const Feature& feature, RuntimeConfiguratorData& data)
    : state_(std::make_shared<Detail::DisplayInfoState>()) {
    state_->info.Code = feature.Code;
    state_->info.Name = feature.Name;
    state_->slot = data.Thumbnail(feature.Thumbnail);
}

// Tasks from repeated calls share one state, so the thumbnail is collected once for all of them.
DisplayInfoTask VariantDisplayData::GetDisplayInfoAsync() const { return DisplayInfoTask(state_); }

}  // namespace Kavra
