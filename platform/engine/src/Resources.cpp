#include "Engine/Resources.h"

#include <algorithm>
#include <map>
#include <set>

#include "Engine/Files.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "RuntimeImpl.h"

namespace fs = std::filesystem;

namespace Engine {

struct ResourcesAccess {
    static void SetPath(Asset& a, std::string p) { a.path_ = std::move(p); }
};

namespace {

// The last part of a content path ("Configuration/Features/Trims/trim-t1" -> "trim-t1").
std::string LastPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Parses JSON; a syntax error is one log line naming the file and the position.
bool ParseJson(std::string_view text, const std::string& file, JsonDocument& out) {
    std::string error;
    if (out.Parse(text, error)) return true;
    Log::Error(file + ": malformed JSON: " + error);
    return false;
}

bool ReadScene(std::string_view text, const std::string& file, Scene& scene);

// Object trees are read, cloned and destroyed recursively: a bound on their depth keeps
// hostile content from exhausting the stack. Authored hierarchies stay far below it.
constexpr int kMaxTreeDepth = 64;

void ReadTreeInto(JsonNode j, GameObject& g, ReadContext& ctx, const std::string& path, int depth);

std::unique_ptr<GameObject> ReadTree(JsonNode j, ReadContext& ctx, const std::string& path, int depth = 1) {
    if (!j.IsObject()) {
        ctx.Error(path, std::string("expected an object, got ") + Detail::JsonKind(j));
        return nullptr;
    }
    if (depth > kMaxTreeDepth) {
        ctx.Error(path, "objects nested deeper than " + std::to_string(kMaxTreeDepth) + " levels; this branch is left out");
        return nullptr;
    }
    auto g = std::make_unique<GameObject>();
    ReadTreeInto(j, *g, ctx, path, depth);
    return g;
}

void ReadTreeInto(JsonNode j, GameObject& g, ReadContext& ctx, const std::string& path, int depth) {
    JsonReader r(j, ctx, path);
    std::string name = "GameObject", tag = g.Tag();
    bool active = true;
    r("name", name);
    r("tag", tag);
    r("active", active);
    g.SetName(name);
    g.SetTag(tag);
    auto& t = g.GetTransform();
    r("position", t.localPosition);
    r("rotation", t.localRotation);
    r("scale", t.localScale);
    if (j.Contains("id")) {
        long long id = 0;
        r("id", id);
        ctx.ids[id] = &g;
    }
    if (const JsonNode components = j.Find("components")) {
        if (!components.IsArray()) {
            ctx.Error(path + ".components", std::string("expected a list, got ") + Detail::JsonKind(components));
        } else {
            std::size_t i = 0;
            for (const JsonNode cj : components) {
                std::string cp = path + ".components[" + std::to_string(i++) + "]";
                auto value = ReadPolymorphic(cj, Types::Of<Component>(), ctx, cp);
                auto* comp = dynamic_cast<Component*>(value.get());
                if (!comp) continue;
                value.release();
                std::unique_ptr<Component> owned(comp);
                if (const JsonNode enabledNode = cj.Find("enabled")) {
                    bool enabled = true;
                    JsonReader::Read(enabledNode, enabled, ctx, cp + ".enabled");
                    comp->SetEnabled(enabled);
                }
                g.AddComponent(std::move(owned));
            }
        }
    }
    if (const JsonNode children = j.Find("children")) {
        if (!children.IsArray()) {
            ctx.Error(path + ".children", std::string("expected a list, got ") + Detail::JsonKind(children));
        } else {
            std::size_t i = 0;
            for (const JsonNode c : children) {
                auto child = ReadTree(c, ctx, path + ".children[" + std::to_string(i++) + "]", depth + 1);
                if (child) g.AdoptChild(std::move(child));
            }
        }
    }
    g.SetActive(active);
}

Json WriteTree(const GameObject& g, WriteContext& ctx) {
    Json j = Json::object();
    j["id"] = ctx.ids.at(&g);
    j["name"] = g.Name();
    j["tag"] = g.Tag();
    j["active"] = g.ActiveSelf();
    auto& t = g.GetTransform();
    j["position"] = JsonWriter::Write(t.localPosition, ctx);
    j["rotation"] = JsonWriter::Write(t.localRotation, ctx);
    j["scale"] = JsonWriter::Write(t.localScale, ctx);
    Json comps = Json::array();
    for (auto& c : g.Components()) {
        if (!c->IsAlive()) continue;
        Json cj = WritePolymorphic(*c, ctx);
        if (cj.is_null()) continue;
        cj["id"] = ctx.ids.at(c.get());
        cj["enabled"] = c->Enabled();
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (auto& c : g.Children())
        if (c->IsAlive()) children.push_back(WriteTree(*c, ctx));
    j["children"] = std::move(children);
    return j;
}

void AssignIds(const GameObject& g, WriteContext& ctx) {
    ctx.ids[&g] = static_cast<long long>(ctx.ids.size() + 1);
    for (auto& c : g.Components()) ctx.ids[c.get()] = static_cast<long long>(ctx.ids.size() + 1);
    for (auto& c : g.Children()) AssignIds(*c, ctx);
}

Runtime::Impl* RequireRuntime(const char* what) {
    auto* rt = CurrentImpl();
    if (!rt) Log::Error(std::string(what) + " without a runtime");
    return rt;
}

std::string Normalize(std::string_view path) {
    std::string p(path);
    while (!p.empty() && p.back() == '/') p.pop_back();
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    return p;
}

Object* LoadFromDisk(Runtime::Impl& rt, const std::string& path) {
    const std::string fileName = path + ".json";  // as log lines name it
    std::string read;
    std::string_view text;
    if (auto packed = rt.resources.pack ? rt.resources.pack->Text(path) : std::nullopt) {
        text = *packed;
    } else {
        if (!ReadWholeFile(rt.options.contentRoot / fileName, read)) return nullptr;
        text = read;
    }
    JsonDocument doc;
    if (!ParseJson(text, fileName, doc)) return nullptr;
    const JsonNode j = doc.Root();
    ReadContext ctx;
    ctx.file = fileName;
    const JsonNode typeNode = j.Find("$type");
    if (!typeNode || !typeNode.IsString()) {
        ctx.Error("$", "expected an object with a \"$type\" name");
        return nullptr;
    }
    const std::string typeName(typeNode.String());
    auto& cache = rt.resources.objects;
    if (typeName == "GameObject") {
        auto& reading = rt.resources.modelsBeingRead;
        reading.insert(path);
        struct Done {
            std::set<std::string, std::less<>>& reading;
            const std::string& path;
            ~Done() { reading.erase(path); }
        } done{reading, path};
        auto tree = ReadTree(j, ctx, "$");
        if (!tree) return nullptr;
        ctx.ResolveFixups();
        if (!j.Contains("name")) tree->SetName(LastPart(path));
        GameObject* raw = tree.get();
        cache[path] = std::move(tree);
        return raw;
    }
    const TypeInfo* t = Types::Find(typeName);
    if (!t || !t->create || !t->IsA(Types::Of<Asset>())) {
        ctx.Error("$.$type", t ? "type '" + typeName + "' is not an asset" : "unknown type '" + typeName + "'");
        return nullptr;
    }
    auto value = t->create();
    auto* asset = dynamic_cast<Asset*>(value.get());
    value.release();
    std::unique_ptr<Object> owned(asset);
    ResourcesAccess::SetPath(*asset, path);
    asset->SetName(LastPart(path));
    // In the cache before its fields are read: assets that refer back to it (a feature and
    // its set) get this same object.
    cache[path] = std::move(owned);
    JsonReader r(j, ctx, "$");
    t->read(*asset, r);
    ctx.ResolveFixups();
    return asset;
}

}  // namespace

bool Detail::AssetBeingRead(std::string_view rawPath) {
    auto* rt = CurrentImpl();
    // Asked for every reference read: nothing to look up while no model is being read.
    return rt && !rt->resources.modelsBeingRead.empty() && rt->resources.modelsBeingRead.contains(Normalize(rawPath));
}

Object* Resources::LoadObject(std::string_view rawPath) {
    auto* rt = RequireRuntime("Resources.Load");
    if (!rt) return nullptr;
    // Paths as content writes them need no normalizing: looked up as they are.
    const bool normal = !rawPath.empty() && rawPath.front() != '/' && rawPath.back() != '/';
    std::string normalized = normal ? std::string() : Normalize(rawPath);
    const std::string_view lookup = normal ? rawPath : std::string_view(normalized);
    auto& cache = rt->resources.objects;
    if (auto it = cache.find(lookup); it != cache.end()) {
        if (it->second->IsAlive()) return it->second.get();
        cache.erase(it);  // destroyed: a new read loads it again
    }
    std::string path = normal ? std::string(rawPath) : std::move(normalized);
    if (rt->resources.modelsBeingRead.contains(path)) {
        Log::Error("Resources.Load: '" + path + "' is still being read; a reference back to it reads as null");
        return nullptr;
    }
    return LoadFromDisk(*rt, path);
}

std::vector<Object*> Resources::LoadAllObjects(std::string_view rawFolder) {
    std::vector<Object*> out;
    auto* rt = RequireRuntime("Resources.LoadAll");
    if (!rt) return out;
    std::string folder = Normalize(rawFolder);
    fs::path dir = rt->options.contentRoot / folder;
    const std::string dirText = dir.native();
    std::vector<std::string> paths;
    std::error_code ec;
    if (rt->resources.pack) {
        rt->resources.pack->List(folder, paths);
    } else if (fs::is_directory(dir, ec)) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            // Entries are dir/<relative>; the path is folder/<relative> without ".json".
            const std::string& entry = it->path().native();
            constexpr std::string_view kExtension = ".json";
            if (entry.size() <= dirText.size() + kExtension.size() ||
                entry.compare(entry.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
                continue;
            std::string_view rel(entry);
            rel = rel.substr(dirText.size(), rel.size() - dirText.size() - kExtension.size());
            if (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
            if (rel.empty() || rel.back() == '/') continue;  // a file named ".json" alone
            paths.push_back(folder.empty() ? std::string(rel) : folder + '/' + std::string(rel));
        }
    }
    // Objects registered in code under the folder count too.
    const std::string prefix = folder + '/';
    for (auto& [p, o] : rt->resources.objects)
        if (p.starts_with(prefix)) paths.push_back(p);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (auto& p : paths)
        if (Object* o = LoadObject(p)) out.push_back(o);
    return out;
}

Object* Resources::Add(std::string path, std::unique_ptr<Object> object) {
    auto* rt = RequireRuntime("Resources.Add");
    if (!rt || !object) return nullptr;
    path = Normalize(path);
    if (auto* a = dynamic_cast<Asset*>(object.get())) ResourcesAccess::SetPath(*a, path);
    Object* raw = object.get();
    rt->resources.objects[path] = std::move(object);
    return raw;
}

std::string Resources::PathOf(const Object* object) {
    auto* rt = CurrentImpl();
    if (!rt || !object) return {};
    if (auto* a = dynamic_cast<const Asset*>(object)) return a->Path();
    for (auto& [p, o] : rt->resources.objects)
        if (o.get() == object) return p;
    return {};
}

std::size_t Resources::LoadedCount() {
    auto* rt = CurrentImpl();
    return rt ? rt->resources.objects.size() : 0;
}

AsyncOperationPtr Resources::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    MainThread::Post([op] {
        if (auto* rt = CurrentImpl()) {
            // An asset is in use while any handle shares its liveness record. Releasing one
            // may free others it referred to, so repeat until nothing changes.
            auto& cache = rt->resources.objects;
            for (bool changed = true; changed;) {
                changed = false;
                for (auto it = cache.begin(); it != cache.end();) {
                    if (it->second->Life().use_count() == 1) {
                        it = cache.erase(it);
                        changed = true;
                    } else ++it;
                }
            }
        }
        op->Complete();
    });
    return op;
}

std::unique_ptr<GameObject> ReadObjectTree(const std::string& text, const std::string& file) {
    JsonDocument doc;
    if (!ParseJson(text, file, doc)) return nullptr;
    ReadContext ctx;
    ctx.file = file;
    auto tree = ReadTree(doc.Root(), ctx, "$");
    ctx.ResolveFixups();
    return tree;
}

bool ReadSceneFile(const std::string& text, const std::string& file, Scene& scene) { return ReadScene(text, file, scene); }

namespace {
bool ReadScene(std::string_view text, const std::string& file, Scene& scene) {
    JsonDocument doc;
    if (!ParseJson(text, file, doc)) return false;
    ReadContext ctx;
    ctx.file = file;
    const JsonNode objects = doc.Root().Find("objects");
    if (!objects || !objects.IsArray()) {
        ctx.Error("$", "expected {\"objects\": [...]}");
        return false;
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    std::size_t i = 0;
    for (const JsonNode object : objects)
        if (auto root = ReadTree(object, ctx, "$.objects[" + std::to_string(i++) + "]")) roots.push_back(std::move(root));
    ctx.ResolveFixups();
    for (auto& r : roots) scene.Adopt(std::move(r));
    return true;
}
}  // namespace

GameObject* Instantiate(const GameObject& original, GameObject* parent, Scene* scene) {
    if (!RequireRuntime("Instantiate")) return nullptr;
    WriteContext wctx;
    std::vector<Handle<Object>> externals;
    wctx.externals = &externals;
    AssignIds(original, wctx);
    Json j = WriteTree(original, wctx);
    ReadContext rctx;
    rctx.file = "clone of " + original.Name();
    rctx.externals = &externals;
    const JsonDocument doc = JsonDocument::View(j);
    auto tree = ReadTree(doc.Root(), rctx, "$");
    if (!tree) return nullptr;
    rctx.ResolveFixups();
    tree->SetName(original.Name() + " (Clone)");
    if (parent) return parent->AdoptChild(std::move(tree));
    if (!scene) scene = SceneManager::GetActiveScene();
    return scene->Adopt(std::move(tree));
}

// Scene files: content/Scenes/<name>.json.
void InstallSceneFileSource() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SceneManager::AddSceneSource([](const std::string& name, Scene& scene) {
        auto* rt = CurrentImpl();
        if (!rt) return false;
        if (rt->resources.pack) {
            if (auto packed = rt->resources.pack->Text("Scenes/" + name)) {
                ReadScene(*packed, "Scenes/" + name + ".json", scene);
                return true;
            }
        }
        fs::path file = rt->options.contentRoot / "Scenes" / (name + ".json");
        std::string text;
        if (!ReadWholeFile(file, text)) return false;
        ReadSceneFile(text, "Scenes/" + name + ".json", scene);
        return true;
    });
}

}  // namespace Engine
