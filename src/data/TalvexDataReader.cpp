/*
 * Parses document text through the general JSON reader, passing one converter for content
 * elements; the short overload shares a single default converter.
 */
#include "data/TalvexDataReader.h"

namespace Talvex::Data {

ReadResult<TalvexData> ParseTalvexData(std::string_view json, const Data_ContentElementConverter& converter) {
    return ReadJson<TalvexData>(json, {&converter});
}

ReadResult<TalvexData> ParseTalvexData(std::string_view json) {
    static const Data_ContentElementConverter converter;
    return ParseTalvexData(json, converter);
}

}  // namespace Talvex::Data
