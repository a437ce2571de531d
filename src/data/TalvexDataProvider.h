#pragma once
// Development sources of the data document. The start-up never consults them (the document always
// comes from the host through the bridge); tools and previews may.
#include <memory>
#include <string>

#include "Engine/Asset.h"
#include "data/TalvexData.h"

namespace Talvex::Data {

class TalvexDataProvider : public Engine::Asset {
public:
    // The document, or null when there is none.
    virtual std::shared_ptr<const TalvexData> LoadData() = 0;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
    }
};

// Reads a document file, parsed exactly as the host's InitData is.
class TalvexMockDataProvider : public TalvexDataProvider {
public:
    // The document file, relative to the content root ("Dev/data-nb-NO.json").
    std::string _jsonFile;

    // Null, after one error line, when the file is missing or the document is rejected.
    std::shared_ptr<const TalvexData> LoadData() override;

    template <class V>
    void Visit(V& v) {
        TalvexDataProvider::Visit(v);
        v("_jsonFile", _jsonFile);
    }
};

// The web page hands its document over by itself; there is nothing to load.
class TalvexReactDataProvider : public TalvexDataProvider {
public:
    std::shared_ptr<const TalvexData> LoadData() override { return nullptr; }

    template <class V>
    void Visit(V& v) {
        TalvexDataProvider::Visit(v);
    }
};

}  // namespace Talvex::Data
