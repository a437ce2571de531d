// libFuzzer target for the host's data document reader: any input must give a document or an
// error, never a crash, a hang or an escaping exception; and a document the direct pass reads
// must be one the streaming pass reads too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/TalvexDataReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Talvex::Data;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = ParseTalvexData(text);
    // A failed read always says what went wrong.
    if (!result.Ok() && result.error.message.empty()) std::abort();

    static const Data_ContentElementConverter converter;
    const JsonConverterBase* converters[] = {&converter};
    TalvexData direct{};
    bool directRead = false;
    try {
        directRead = detail::RunDirect(text, detail::Slot{&direct, &detail::HandlerFor<TalvexData>()}, converters);
    } catch (...) {
        directRead = false;
    }
    if (directRead) {
        TalvexData streamed{};
        ReadError error;
        if (!detail::Run(text, detail::Slot{&streamed, &detail::HandlerFor<TalvexData>()}, converters, error)) std::abort();
    }
    return 0;
}
