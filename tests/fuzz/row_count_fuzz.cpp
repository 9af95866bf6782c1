// SPDX-License-Identifier: MIT
// Differential target: the program's integer conversion and row-count rule against the naive
// model, on every prefix and every suffix of the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_report.h"
#include "tests/fuzz/row_count_model.h"
#include "triangle/integer_conversion.h"
#include "triangle/row_count.h"

namespace {

// Counts calls of Check, not inputs: n bytes give n + 1 prefixes and n - 1 shorter suffixes, so 2n
// calls, and an empty input gives one.
std::uint64_t conversions = 0;

void PrintConversions() {
    std::fprintf(stderr, "row count fuzz: %llu conversions\n",
                 static_cast<unsigned long long>(conversions));
}

void Check(std::string_view text) {
    ++conversions;
    const std::int32_t got = triangle::TextToInt(text);
    const std::int32_t want = model::TextToInt(text);
    const triangle::RowCount count = triangle::ResolveRowCount(text);
    const model::RowCount expected = model::ResolveRowCount(text);
    const auto show = [](const auto& write_back) {
        return write_back ? fuzz::Quoted(*write_back) : std::string("nothing");
    };
    // The order of the tests matters: once both sides are known to agree on whether there is a
    // write-back, the last test may dereference the model's without looking again.
    if (got != want || count.rows != expected.rows ||
        count.write_back.has_value() != expected.write_back.has_value() ||
        (count.write_back && *count.write_back != *expected.write_back)) {
        fuzz::Mismatch("text " + fuzz::Quoted(text) + "\n  TextToInt " + std::to_string(got) +
                       ", model " + std::to_string(want) + "\n  rows " +
                       std::to_string(count.rows) + ", model " + std::to_string(expected.rows) +
                       "\n  written back " + show(count.write_back) + ", model " +
                       show(expected.write_back));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Registered for process exit because the target never learns which input is the last. The
    // parameters stay unread, so a caller may pass null for both.
    std::atexit(PrintConversions);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Runs from the empty text up to and including the whole input, as if it were typed at the
    // end. The suffix loop can therefore start at 1.
    for (std::size_t length = 0; length <= text.size(); ++length) Check(text.substr(0, length));
    // And as if it were deleted from the front.
    for (std::size_t start = 1; start < text.size(); ++start) Check(text.substr(start));
    return 0;
}
