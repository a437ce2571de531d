#pragma once
// The saved configuration exchanged with the host: the selected feature ids, the plate text and
// the total price as text. Keys are written in this order, without indentation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvex::Save {

struct FeatureData {
    // None when the element has no id (or a null one); such an element names no feature.
    std::optional<std::string> id;
};

struct ConfigurationData {
    // None when the document has no "configuration" key or a null one.
    std::optional<std::vector<FeatureData>> configuration;
    std::optional<std::string> plateName;
    std::string totalPrice;
};

// {"configuration":[{"id":"trim-t1"},...],"plateName":null,"totalPrice":"642671"}
// Texts that are not valid UTF-8 have their bad bytes replaced by U+FFFD.
std::string WriteConfigurationData(const ConfigurationData& data);

// Reads a saved configuration. `totalPrice` and unknown keys are ignored. A text that is not
// JSON, or whose known keys hold the wrong kind of value, gives false and a one-line reason in
// `error`; `data` is then left as it was.
bool ReadConfigurationData(std::string_view json, ConfigurationData& data, std::string& error);

}  // namespace Talvex::Save
