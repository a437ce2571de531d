#pragma once
// Parsing of the host's data document into a TalvexData. Never throws: a text that is not JSON,
// or whose values do not fit the records, gives an error naming the place (a JSON pointer) and
// what was wrong, for the caller to log as one line.
#include <string_view>

#include "data/Data_ContentElementConverter.h"
#include "data/JsonReader.h"
#include "data/TalvexData.h"

namespace Talvex::Data {

// Content elements are created by `converter`.
ReadResult<TalvexData> ParseTalvexData(std::string_view json, const Data_ContentElementConverter& converter);
// With a converter on the discriminator key "type".
ReadResult<TalvexData> ParseTalvexData(std::string_view json);

}  // namespace Talvex::Data
