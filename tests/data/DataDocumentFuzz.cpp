// libFuzzer target for the host's data document reader: any input must give a document or an
// error, never a crash, a hang or an escaping exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/TalvexDataReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = Talvex::Data::ParseTalvexData(text);
    // A failed read always says what went wrong.
    if (!result.Ok() && result.error.message.empty()) std::abort();
    return 0;
}
