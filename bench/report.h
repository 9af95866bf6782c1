// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

enum class Unit { kSeconds, kBytes };

// A measured quantity and what it is; seconds or bytes as the row says.
struct Figure {
    std::string label;
    double value = 0;
};

// One line of the table: a figure against a baseline measured in the same run. A row holds its
// target either as a bound on the ratio or, where the target is absolute, as a value the figure
// must stay under; a row with neither is there to explain another.
struct Row {
    Figure figure;
    Figure baseline;
    Unit unit = Unit::kSeconds;
    std::optional<double> max_ratio;
    std::optional<double> max_value;
};

[[nodiscard]] double Ratio(const Row& row);
[[nodiscard]] bool Passes(const Row& row);

[[nodiscard]] bool HasTarget(const Row& row);

// Tab-separated: figure, its value, baseline, its value, ratio, target, and PASS or FAIL, or
// "-" and "info" for a row without a target.
[[nodiscard]] std::string FormatRow(const Row& row);

// Writes the rows to standard output, one a line, for tools/bench to lay out.
void PrintRows(const std::vector<Row>& rows);

[[nodiscard]] double Median(std::vector<double> values);

}  // namespace bench
