// SPDX-License-Identifier: MIT
#include "app/application_title.h"

#include <cstddef>
#include <utility>

#include "app/simple_lower_case.h"

namespace app {
namespace {

// The code point that starts at `at` and how many bytes it takes, or 0 bytes for a byte that
// starts no well-formed UTF-8 sequence.
std::pair<char32_t, std::size_t> Decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) return {0, 0};
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        c = c << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are no characters.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {0, 0};
    return {c, length};
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ApplicationTitle(std::string_view program_path) {
    const auto slash = program_path.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title;
    title.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto [c, length] = Decode(name, at);
        if (length == 0) {
            // A byte of no character, as a file name on Linux may have, stays as it is.
            title += name[at++];
            continue;
        }
        Encode(at == 0 ? c : SimpleLowerCase(c), title);
        at += length;
    }
    return title;
}

}  // namespace app
