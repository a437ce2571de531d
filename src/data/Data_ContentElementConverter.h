#pragma once
// The converter for content elements: "h1", "h2", "small", "p" -> Data_TextContent, "img" ->
// Data_ImageContent, "btn" -> Data_ButtonContent, "details" -> Data_DetailsContent.
#include <string_view>

#include "data/TalvexData.h"
#include "data/TypeMapConverter.h"

namespace Talvex::Data {

class Data_ContentElementConverter final : public TypeMapConverter<Data_ContentElement> {
public:
    // Discriminator key "type".
    Data_ContentElementConverter();
    explicit Data_ContentElementConverter(std::string_view selector);
};

}  // namespace Talvex::Data
