// SPDX-License-Identifier: MIT
#pragma once

// A second, deliberately naive reading of the row-count rules, kept apart from triangle/ so that
// the two can be compared. The digits are first cut out of the text as a string, how many of
// them count is decided by comparing digit strings, and only then is anything computed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int DigitWorth(char c) {
    if (IsDecimalDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Compares two unsigned numbers written as digit strings of the same base, of any length.
inline bool NumberGreater(std::string_view a, std::string_view b) {
    const auto strip = [](std::string_view s) {
        while (!s.empty() && s.front() == '0') s.remove_prefix(1);
        return s;
    };
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size()) return a.size() > b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (DigitWorth(a[i]) != DigitWorth(b[i])) return DigitWorth(a[i]) > DigitWorth(b[i]);
    }
    return false;
}

inline std::int32_t TextToInt(std::string_view text) {
    if (text.empty()) return 0;

    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;

    bool minus = false;
    if (at < text.size() && text[at] == '-') {
        minus = true;
        ++at;
    } else if (at < text.size() && text[at] == '+') {
        ++at;
    }

    bool hex = false;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        hex = true;
        at += 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        at += 2;
    }

    // Every digit of the base that follows, however many.
    std::size_t digits = 0;
    while (at + digits < text.size() &&
           (hex ? IsHexDigit(text[at + digits]) : IsDecimalDigit(text[at + digits]))) {
        ++digits;
    }
    const std::string_view run = text.substr(at, digits);

    // A digit is taken only while what has been read so far is not above the limit. Leading
    // zeros leave it at zero, so they are all taken.
    std::size_t zeros = 0;
    while (zeros < run.size() && run[zeros] == '0') ++zeros;
    const std::string_view significant = run.substr(zeros);
    const std::string_view limit = hex ? "FFFFFFF" : "214748364";
    std::size_t taken = 0;
    while (taken < significant.size() && !NumberGreater(significant.substr(0, taken), limit)) {
        ++taken;
    }

    // What was taken is at most one digit past the limit: a few billion at most.
    std::int64_t m = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        m = m * (hex ? 16 : 10) + DigitWorth(significant[i]);
    }

    constexpr std::int64_t kTwo32 = std::int64_t{1} << 32;
    const bool reached_end = at + zeros + taken == text.size();
    std::int64_t bits = m % kTwo32;
    if (reached_end && minus) bits = (kTwo32 - bits) % kTwo32;
    return static_cast<std::int32_t>(bits >= kTwo32 / 2 ? bits - kTwo32 : bits);
}

struct RowCount {
    int rows;
    std::optional<std::string> write_back;
};

// The table of outcomes: empty and "1" stand, 2 or less reads "2", 62 or more reads "62".
inline RowCount ResolveRowCount(std::string_view text) {
    const std::int32_t c = TextToInt(text);
    if (text.empty() || text == "1") return {2, std::nullopt};
    if (c <= 2) return {2, "2"};
    if (c >= 62) return {62, "62"};
    return {c, std::nullopt};
}

}  // namespace model
