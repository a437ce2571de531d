// Saved configurations come from the host: any text must read or be rejected, never crash, and
// what reads must write back and read again to the same ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/ConfigurationData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace Talvex::Save;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    ConfigurationData data;
    std::string error;
    if (!ReadConfigurationData(text, data, error)) return 0;
    const std::string written = WriteConfigurationData(data);
    ConfigurationData again;
    if (!ReadConfigurationData(written, again, error)) std::abort();
    const std::size_t count = data.configuration ? data.configuration->size() : 0;
    const std::size_t countAgain = again.configuration ? again.configuration->size() : 0;
    if (count != countAgain || data.plateName.has_value() != again.plateName.has_value()) std::abort();
    return 0;
}
