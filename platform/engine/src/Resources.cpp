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

// A packed file as parsed when the pack was written, or parsed from its text when it did not
// parse then (and the error reported as from the folder).
bool ParsePacked(const PackedContent& pack, std::size_t number, const std::string& file, JsonDocument& out) {
    return pack.DocumentAt(number, out) || ParseJson(pack.TextAt(number), file, out);
}

bool ReadScene(std::string_view text, const std::string& file, Scene& scene);
bool ReadScene(const JsonDocument& doc, const std::string& file, Scene& scene);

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
    const JsonNode children = r.Member("children");
    if (const JsonNode components = r.Member("components")) {
        if (!components.IsArray()) {
            ctx.Error(path + ".components", std::string("expected a list, got ") + Detail::JsonKind(components));
        } else {
            std::size_t i = 0;
            for (const JsonNode cj : components) {
                std::string cp = path + ".components[" + std::to_string(i++) + "]";
                auto value = ReadPolymorphic(cj, Types::Of<Component>(), ctx, cp, {"enabled"});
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
    r.CheckMembers([](MemberNames& known) {
        known.owner = "GameObject";
        known.names = {"name", "tag", "active", "position", "rotation", "scale", "id", "components", "children"};
    });
    if (children) {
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

using ResourceCache = Runtime::Impl::ResourceCache;

// Every change to the cache goes through Keep, Forget or Reindex, which keep its indexes beside it.
using Entry = ResourceCache::Objects::value_type;
bool KeyBefore(const Entry* a, const Entry* b) { return a->first < b->first; }
bool KeyBeforeText(const Entry* a, std::string_view b) { return std::string_view(a->first) < b; }

constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
constexpr std::size_t kNotPacked = static_cast<std::size_t>(-2);

// The number of `path` in the pack, or kNotPacked.
std::size_t PackNumber(const ResourceCache& cache, std::string_view path) {
    if (!cache.pack) return kNotPacked;
    const auto at = cache.pack->Find(path);
    return at ? *at : kNotPacked;
}

// The slot of the entry at a packed path; the table is made on first use.
const Entry*& PackedSlot(ResourceCache& cache, std::size_t number) {
    if (cache.packed.size() != cache.pack->Count()) cache.packed.assign(cache.pack->Count(), nullptr);
    return cache.packed[number];
}

// `number` is the path's number in the pack when the caller knows it.
Object* Keep(ResourceCache& cache, const std::string& path, std::unique_ptr<Object> object,
             std::size_t number = kUnknown) {
    auto [it, added] = cache.objects.try_emplace(path);
    if (!added) ++cache.changes;
    it->second = std::move(object);
    if (added) {
        if (number == kUnknown) number = PackNumber(cache, path);
        if (number != kNotPacked) PackedSlot(cache, number) = &*it;
        else cache.unsorted.push_back(&*it);
    }
    return it->second.get();
}

void Forget(ResourceCache& cache, ResourceCache::Objects::iterator it) {
    const Entry* entry = &*it;
    if (const std::size_t number = PackNumber(cache, it->first); number != kNotPacked) {
        if (number < cache.packed.size() && cache.packed[number] == entry) cache.packed[number] = nullptr;
    } else if (auto u = std::find(cache.unsorted.rbegin(), cache.unsorted.rend(), entry); u != cache.unsorted.rend()) {
        *u = cache.unsorted.back();
        cache.unsorted.pop_back();
    } else if (auto o = std::lower_bound(cache.ordered.begin(), cache.ordered.end(), entry, KeyBefore);
               o != cache.ordered.end() && *o == entry) {
        cache.ordered.erase(o);
    }
    ++cache.changes;
    cache.objects.erase(it);
}

// After many removals at once: the index is made again from the cache.
void Reindex(ResourceCache& cache) {
    ++cache.changes;
    cache.ordered.clear();
    cache.unsorted.clear();
    std::fill(cache.packed.begin(), cache.packed.end(), nullptr);
    for (const Entry& entry : cache.objects) {
        if (const std::size_t number = PackNumber(cache, entry.first); number != kNotPacked) PackedSlot(cache, number) = &entry;
        else cache.unsorted.push_back(&entry);
    }
}

// The entries at paths the pack does not hold, in path order.
const std::vector<const Entry*>& OrderedEntries(ResourceCache& cache) {
    if (!cache.unsorted.empty()) {
        std::sort(cache.unsorted.begin(), cache.unsorted.end(), KeyBefore);
        const auto middle = static_cast<std::ptrdiff_t>(cache.ordered.size());
        cache.ordered.insert(cache.ordered.end(), cache.unsorted.begin(), cache.unsorted.end());
        std::inplace_merge(cache.ordered.begin(), cache.ordered.begin() + middle, cache.ordered.end(), KeyBefore);
        cache.unsorted.clear();
    }
    return cache.ordered;
}

// The creatable asset type of that name, or null. Content names a handful of types thousands of
// times, and types are never unregistered: each name is looked up once per runtime.
const TypeInfo* AssetType(ResourceCache& cache, std::string_view name) {
    if (auto it = cache.assetTypes.find(name); it != cache.assetTypes.end()) return it->second;
    const TypeInfo* t = Types::Find(name);
    if (!t || !t->create || !t->IsA(Types::Of<Asset>())) return nullptr;
    cache.assetTypes.emplace(name, t);
    return t;
}

// `number` is the path's number in the pack, or kNotPacked.
Object* LoadFromDisk(Runtime::Impl& rt, const std::string& path, std::size_t number) {
    ReadContext ctx;
    ctx.file.reserve(path.size() + 5);
    ctx.file.append(path).append(".json");  // as log lines name it
    const std::string& fileName = ctx.file;
    JsonDocument doc;
    if (number != kNotPacked) {
        if (!ParsePacked(*rt.resources.pack, number, fileName, doc)) return nullptr;
    } else {
        std::string text;
        if (!ReadWholeFile(rt.options.contentRoot / fileName, text) || !ParseJson(text, fileName, doc)) return nullptr;
    }
    const JsonNode j = doc.Root();
    const JsonNode typeNode = j.Find("$type");
    if (!typeNode || !typeNode.IsString()) {
        ctx.Error("$", "expected an object with a \"$type\" name");
        return nullptr;
    }
    const std::string_view typeName = typeNode.String();
    auto& cache = rt.resources;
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
        Keep(cache, path, std::move(tree), number);
        return raw;
    }
    const TypeInfo* t = AssetType(cache, typeName);
    if (!t) {
        t = Types::Find(typeName);
        const std::string name(typeName);
        ctx.Error("$.$type", t ? "type '" + name + "' is not an asset" : "unknown type '" + name + "'");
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
    Keep(cache, path, std::move(owned), number);
    JsonReader r(j, ctx, "$");
    r.Member("$type");
    t->read(*asset, r);
    if (t->members)
        r.CheckMembers([&](MemberNames& known) {
            known.owner = t->name;
            t->members(*asset, known);
        });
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
    auto& resources = rt->resources;
    // A packed path's entry is found by the path's number in the pack, which the read needs too.
    const std::size_t number = PackNumber(resources, lookup);
    const Entry* entry = nullptr;
    if (number == kNotPacked) {
        if (auto it = resources.objects.find(lookup); it != resources.objects.end()) entry = &*it;
    } else if (resources.packed.size() == resources.pack->Count()) {
        entry = resources.packed[number];
    }
    if (entry) {
        if (entry->second->IsAlive()) return entry->second.get();
        Forget(resources, resources.objects.find(entry->first));  // destroyed: a new read loads it again
    }
    std::string path = normal ? std::string(rawPath) : std::move(normalized);
    if (resources.modelsBeingRead.contains(path)) {
        Log::Error("Resources.Load: '" + path + "' is still being read; a reference back to it reads as null");
        return nullptr;
    }
    return LoadFromDisk(*rt, path, number);
}

namespace {

// One path of a folder query, with its object when the cache holds it.
struct FolderItem {
    std::string_view path;
    Object* cached = nullptr;
    std::string own;  // the path of an object only the cache has
};

// The cached objects under `folder` that the listing lacks (objects registered in code) merged
// into it, in one walk over both; the listed ones the cache holds get their object.
std::vector<FolderItem> WithCachedOnes(ResourceCache& cache, const std::string& folder, std::vector<FolderItem> listed) {
    std::vector<FolderItem> items;
    items.reserve(listed.size());
    const std::string prefix = folder + '/';
    const auto& ordered = OrderedEntries(cache);
    auto c = std::lower_bound(ordered.begin(), ordered.end(), std::string_view(prefix), KeyBeforeText);
    auto l = listed.begin();
    for (; c != ordered.end() && (*c)->first.starts_with(prefix); ++c) {
        const std::string_view key = (*c)->first;
        for (; l != listed.end() && l->path < key; ++l) items.push_back(std::move(*l));
        if (l != listed.end() && l->path == key) {
            l->cached = (*c)->second.get();
            items.push_back(std::move(*l++));
        } else {
            items.push_back(FolderItem{{}, (*c)->second.get(), std::string(key)});
        }
    }
    for (; l != listed.end(); ++l) items.push_back(std::move(*l));
    return items;
}

}  // namespace

std::vector<Object*> Resources::LoadAllObjects(std::string_view rawFolder) {
    std::vector<Object*> out;
    auto* rt = RequireRuntime("Resources.LoadAll");
    if (!rt) return out;
    std::string folder = Normalize(rawFolder);
    fs::path dir = rt->options.contentRoot / folder;
    const std::string dirText = dir.native();
    std::vector<FolderItem> listed;  // in path order
    std::vector<std::string> paths;  // the folder's, when there is no pack
    std::error_code ec;
    auto& cache = rt->resources;
    if (cache.pack) {
        const auto [first, last] = cache.pack->Range(folder);
        const bool indexed = cache.packed.size() == cache.pack->Count();
        listed.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            const Entry* entry = indexed ? cache.packed[i] : nullptr;
            listed.push_back(FolderItem{cache.pack->PathAt(i), entry ? entry->second.get() : nullptr, {}});
        }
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
        std::sort(paths.begin(), paths.end());
        listed.reserve(paths.size());
        for (const std::string& p : paths) listed.push_back(FolderItem{p, nullptr, {}});
    }
    // In path order, as a load of each path would; the loads below may drop destroyed entries,
    // after which the objects taken here are looked up again.
    const std::uint64_t changes = cache.changes;
    for (FolderItem& item : WithCachedOnes(cache, folder, std::move(listed))) {
        const std::string_view path = item.own.empty() ? item.path : std::string_view(item.own);
        Object* o = nullptr;
        if (item.cached && changes == cache.changes && item.cached->IsAlive()) o = item.cached;
        else o = LoadObject(path);
        if (o) out.push_back(o);
    }
    return out;
}

Object* Resources::Add(std::string path, std::unique_ptr<Object> object) {
    auto* rt = RequireRuntime("Resources.Add");
    if (!rt || !object) return nullptr;
    path = Normalize(path);
    if (auto* a = dynamic_cast<Asset*>(object.get())) ResourcesAccess::SetPath(*a, path);
    return Keep(rt->resources, path, std::move(object));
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
            bool released = false;
            for (bool changed = true; changed;) {
                changed = false;
                for (auto it = cache.begin(); it != cache.end();) {
                    if (it->second->Life().use_count() == 1) {
                        it = cache.erase(it);
                        released = true;
                        changed = true;
                    } else ++it;
                }
            }
            if (released) Reindex(rt->resources);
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
    return ParseJson(text, file, doc) && ReadScene(doc, file, scene);
}

bool ReadScene(const JsonDocument& doc, const std::string& file, Scene& scene) {
    ReadContext ctx;
    ctx.file = file;
    JsonReader root(doc.Root(), ctx, "$");
    const JsonNode objects = root.Member("objects");
    if (!objects || !objects.IsArray()) {
        ctx.Error("$", "expected {\"objects\": [...]}");
        return false;
    }
    root.CheckMembers([](MemberNames& known) {
        known.owner = "a scene";
        known.names = {"objects"};
    });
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
        if (const auto& pack = rt->resources.pack) {
            if (const auto number = pack->Find("Scenes/" + name)) {
                const std::string file = "Scenes/" + name + ".json";
                JsonDocument doc;
                if (ParsePacked(*pack, *number, file, doc)) ReadScene(doc, file, scene);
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
