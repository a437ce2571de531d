// Price texts come from the host's data document: any bytes must parse or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Culture/CultureInfo.h"

// No result is compared with anything: an input passes when the calls return, and fails through a
// crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the four lookups run once per process and not for each input.
    static const Culture::CultureInfo* cultures[] = {&Culture::CultureInfo::Get("nb-NO"), &Culture::CultureInfo::Get("da-DK"),
                                                     &Culture::CultureInfo::Get("en-US"), &Culture::CultureInfo::Invariant()};
    // The input has no terminating zero and may contain zeros, so its length must travel with the
    // pointer.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto* culture : cultures) {
        double value = 0;
        if (culture->TryParse(text, Culture::NumberStyles::Any, value)) culture->FormatGeneral(value);
        culture->TryParse(text, Culture::NumberStyles::Currency, value);
    }
    return 0;
}
