#pragma once
// What a host tool shows of the running module, as JSON texts: the platform, bridge, views and
// screen; the feature sets with availability and prices; the car's animation controller; what
// the pointer is over; the live camera.
#include <string>

namespace Talvex::App {

// One JSON object; `rendering` says whether the renderer runs.
std::string StateJson(bool rendering);
// The data document's feature sets and features with availability, selection and price text, as
// one JSON array; an empty array before the first document.
std::string FeatureListJson();
std::string AnimationStateJson();
std::string PointerStateJson();
std::string CameraStateJson();

}  // namespace Talvex::App
