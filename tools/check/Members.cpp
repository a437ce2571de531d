#include "Members.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "app/TalvexModule.h"

namespace Talvex::Check {

namespace fs = std::filesystem;

namespace {

// What the engine's reader says of unknown members: "FILE: $.PATH: unknown member 'K' of T, ...",
// and past the first few of one object "FILE: $.PATH: N more unknown members of T, ignored".
bool SaysUnknownMember(std::string_view text) {
    if (text.starts_with("unknown member '")) return true;
    const auto digits = text.find_first_not_of("0123456789");
    return digits > 0 && digits != std::string_view::npos && text.substr(digits).starts_with(" more unknown member");
}

// Content paths (without ".json") of every JSON file under `root`, in path order.
std::vector<std::string> ContentPaths(const fs::path& root) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = it->path().lexically_relative(root);
        rel.replace_extension();
        paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

void CheckUnknownMembers(const fs::path& root, Report& report) {
    App::RegisterModule();
    Engine::LogCapture log;
    {
        Engine::Runtime runtime(Engine::RuntimeOptions{root});
        for (const std::string& path : ContentPaths(root)) {
            // The project settings and the checker's own list are not read as content objects.
            if (path == "Project" || path == "check-allow") continue;
            if (path.starts_with("Scenes/")) {
                // Read into a scene of its own that is never loaded: its objects do not wake.
                std::string text;
                if (!Engine::ReadWholeFile(root / (path + ".json"), text)) continue;
                Engine::Scene scene(path);
                Engine::ReadSceneFile(text, path + ".json", scene);
            } else {
                Engine::Resources::LoadObject(path);
            }
        }
    }
    for (const Engine::LogEntry& entry : log.Entries()) {
        if (entry.level != Engine::LogLevel::Error) continue;
        const std::string_view line = entry.message;
        const auto path = line.find(": $");
        const auto text = path == std::string_view::npos ? path : line.find(": ", path + 2);
        if (text == std::string_view::npos || !SaysUnknownMember(line.substr(text + 2))) continue;
        const std::string file(line.substr(0, path));
        report.Add(Level::Error, "unknown-member", file, file, std::string(line.substr(path + 2, text - path - 2)),
                   std::string(line.substr(text + 2)));
    }
}

}  // namespace Talvex::Check
