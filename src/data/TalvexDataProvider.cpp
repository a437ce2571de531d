/*
 * Loads a document file from disk and hands out the parsed result as a shared, immutable object.
 * Both ways to fail, reading and parsing, log a line and return null.
 */
#include "data/TalvexDataProvider.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "data/TalvexDataReader.h"

namespace Talvex::Data {

std::shared_ptr<const TalvexData> TalvexMockDataProvider::LoadData() {
    const auto* runtime = Engine::Runtime::Current();
    const std::filesystem::path file =
        runtime != nullptr ? runtime->ContentRoot() / _jsonFile : std::filesystem::path(_jsonFile);
    std::ifstream in(file, std::ios::binary);
    // The empty name is tested by itself because joining it to the content root would give the
    // root directory, not a document.
    if (_jsonFile.empty() || !in) {
        Engine::Log::Error("Mock data document '" + _jsonFile + "' could not be read");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto result = ParseTalvexData(text.str());
    if (!result.Ok()) {
        Engine::Log::Error("Mock data document '" + _jsonFile + "' rejected " + result.error.ToString());
        return nullptr;
    }
    return std::make_shared<const TalvexData>(std::move(*result.value));
}

}  // namespace Talvex::Data
