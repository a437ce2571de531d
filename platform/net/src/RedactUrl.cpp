/*
 * Copies a URL without its fragment and user info and masks query values whose names look secret,
 * leaving host, path and parameter names readable. RedactUrl walks views of the input from left to
 * right and appends what it keeps to one string, while LooksSecret judges a parameter by its name
 * alone. For example user:pw@host/p?id=7&token=abc#x becomes host/p?id=7&token=***.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "Net/HttpClient.h"

namespace Net {

namespace {

bool LooksSecret(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 9> Parts = {"token", "key", "pass", "secret", "signature",
                                                              "auth", "credential", "session", "jwt"};
    for (std::string_view part : Parts)
        if (lower.find(part) != std::string::npos) return true;
    // Compared whole: as substrings, sig would match design and code would match zipcode.
    return lower == "sig" || lower == "pwd" || lower == "code";
}

}  // namespace

std::string RedactUrl(std::string_view url) {
    // Drop the fragment: it is never sent and may carry tokens.
    url = url.substr(0, url.find('#'));

    std::string out;
    std::size_t authorityStart = 0;
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) authorityStart = scheme + 3;
    else if (url.starts_with("//")) authorityStart = 2;
    // Without a path or query the search gives npos; clamped to the size, it leaves rest empty.
    const std::size_t authorityEnd = std::min(url.find_first_of("/?", authorityStart), url.size());
    out.append(url.substr(0, authorityStart));
    std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // The last @ ends the user info, so a password that itself holds an @ is dropped whole.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    out.append(authority);

    const std::string_view rest = url.substr(authorityEnd);
    const auto query = rest.find('?');
    out.append(rest.substr(0, query));
    if (query == std::string_view::npos) return out;

    out.push_back('?');
    std::string_view params = rest.substr(query + 1);
    bool first = true;
    while (true) {
        const auto amp = params.find('&');
        const std::string_view param = params.substr(0, amp);
        if (!first) out.push_back('&');
        first = false;
        const auto eq = param.find('=');
        if (eq != std::string_view::npos && LooksSecret(param.substr(0, eq))) {
            out.append(param.substr(0, eq + 1));
            out.append("***");
        } else {
            out.append(param);
        }
        if (amp == std::string_view::npos) break;
        // After a trailing & an empty parameter remains and takes one more turn, so a=1& keeps its
        // &.
        params.remove_prefix(amp + 1);
    }
    return out;
}

}  // namespace Net
