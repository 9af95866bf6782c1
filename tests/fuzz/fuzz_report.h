// SPDX-License-Identifier: MIT
#pragma once

// What the fuzz targets share: a readable form of an input and the way a mismatch ends the run.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The text as a C string literal, so that a failing input can be pasted into a test.
inline std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X\"\"", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Ends the run; libFuzzer then also saves the input as a file.
[[noreturn]] inline void Mismatch(const std::string& report) {
    std::fprintf(stderr, "\nMISMATCH\n%s\n", report.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
