#pragma once
#include <string>

#include "Engine/Object.h"

namespace Engine {

// A settings asset loaded from the content folder. Assets outlive scenes.
class Asset : public Object {
public:
    // The resources path it was loaded from ("Data/Constants"), empty for assets made in code.
    const std::string& Path() const { return path_; }
    template <class V>
    void Visit(V&) {}

private:
    friend struct ResourcesAccess;
    std::string path_;
};

}  // namespace Engine
