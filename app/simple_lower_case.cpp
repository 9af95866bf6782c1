// SPDX-License-Identifier: MIT
#include "app/simple_lower_case.h"

#include <algorithm>
#include <span>

namespace app {

char32_t SimpleLowerCase(char32_t c) {
    const std::span runs(detail::kLowerCaseRuns, detail::kLowerCaseRunCount);
    // The last run that starts at or before c.
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), c,
                         [](char32_t code, const auto& run) { return code < run.first; });
    if (after == runs.begin()) return c;
    const detail::LowerCaseRun& run = *(after - 1);
    if (c > run.last || (c - run.first) % run.stride != 0) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

}  // namespace app
