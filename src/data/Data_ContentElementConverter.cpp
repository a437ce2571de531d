/*
 * Supplies the shared type map converter with a fixed table from an element's tag to the class
 * that holds its content.
 */
#include "data/Data_ContentElementConverter.h"

namespace Talvex::Data {
namespace {

using Base = TypeMapConverter<Data_ContentElement>;

Base::TypeMap ElementTypes() {
    return Base::TypeMap{
        {"h1", Base::Entry<Data_TextContent>()},     {"h2", Base::Entry<Data_TextContent>()},
        {"small", Base::Entry<Data_TextContent>()},  {"p", Base::Entry<Data_TextContent>()},
        {"img", Base::Entry<Data_ImageContent>()},   {"btn", Base::Entry<Data_ButtonContent>()},
        {"details", Base::Entry<Data_DetailsContent>()},
    };
}

}  // namespace

// Delegates to the other constructor, so both use the same table and differ only in the key they
// read.
Data_ContentElementConverter::Data_ContentElementConverter() : Data_ContentElementConverter("type") {}

Data_ContentElementConverter::Data_ContentElementConverter(std::string_view selector)
    : TypeMapConverter(selector, ElementTypes()) {}

}  // namespace Talvex::Data
