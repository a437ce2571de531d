#pragma once
// Assets and object templates loaded by path from the content root of the
// current runtime: "Data/Constants" is content/Data/Constants.json. The same
// path yields the same object until it is released. A file holds either an
// asset ({"$type": "TalvexFeature", ...fields}) or an object template
// ({"$type": "GameObject", "name": ..., "components": [...], "children": [...]}).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/AsyncOperation.h"
#include "Engine/Object.h"

namespace Engine {

class GameObject;
class Scene;

namespace Resources {
// The asset or template at `path`, loading it on first use; null when missing or unreadable.
Object* LoadObject(std::string_view path);
// Every asset or template under `folder` (subfolders included), in file-path order.
std::vector<Object*> LoadAllObjects(std::string_view folder);

template <class T>
T* Load(std::string_view path) {
    return dynamic_cast<T*>(LoadObject(path));
}
template <class T>
std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Object* o : LoadAllObjects(folder))
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

// Registers an object made in code under a path (tests, generated content).
Object* Add(std::string path, std::unique_ptr<Object> object);
// The path an object was loaded from, or empty.
std::string PathOf(const Object* object);
// Releases every loaded asset nothing holds a handle to; completes on the next frame.
AsyncOperationPtr UnloadUnusedAssets();
std::size_t LoadedCount();
}  // namespace Resources

// Reads an object tree in the template format, outside any scene; null on error (logged).
// `file` names the source in error lines.
std::unique_ptr<GameObject> ReadObjectTree(const std::string& jsonText, const std::string& file);
// Fills `scene` from a scene file's text ({"objects": [tree, ...]}); false on error (logged).
bool ReadSceneFile(const std::string& jsonText, const std::string& file, Scene& scene);

// Clones an object tree into a scene (the active one by default) or under a parent.
// References inside the tree point into the copy; the clone's name carries " (Clone)".
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr, Scene* scene = nullptr);

}  // namespace Engine
