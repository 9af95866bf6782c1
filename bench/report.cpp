// SPDX-License-Identifier: MIT
#include "bench/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace bench {

namespace {

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// ASCII only: the table is laid out by byte counts.
std::string FormatValue(double value, Unit unit) {
    if (unit == Unit::kBytes) {
        if (std::abs(value) >= 1024.0 * 1024.0) return Printf("%.1f MiB", value / 1024 / 1024);
        return Printf("%.1f KiB", value / 1024);
    }
    if (value >= 1) return Printf("%.2f s", value);
    if (value >= 1e-3) return Printf("%.3f ms", value * 1e3);
    return Printf("%.2f us", value * 1e6);
}

}  // namespace

double Ratio(const Row& row) {
    return row.baseline.value > 0 ? row.figure.value / row.baseline.value : NAN;
}

bool HasTarget(const Row& row) { return row.max_value || row.max_ratio; }

bool Passes(const Row& row) {
    if (row.max_value && !(row.figure.value < *row.max_value)) return false;
    if (row.max_ratio && !(Ratio(row) <= *row.max_ratio)) return false;
    return HasTarget(row);
}

std::string FormatRow(const Row& row) {
    std::string target = "-";
    if (row.max_ratio) target = Printf("<= %.2f x", *row.max_ratio);
    if (row.max_value) target = "< " + FormatValue(*row.max_value, row.unit);
    const double ratio = Ratio(row);
    return row.figure.label + '\t' + FormatValue(row.figure.value, row.unit) + '\t' +
           row.baseline.label + '\t' + FormatValue(row.baseline.value, row.unit) + '\t' +
           (std::isnan(ratio) ? std::string("-") : Printf("%.2f", ratio)) + '\t' + target + '\t' +
           (!HasTarget(row) ? "info" : Passes(row) ? "PASS" : "FAIL");
}

void PrintRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) std::cout << FormatRow(row) << '\n';
    std::cout.flush();
}

double Median(std::vector<double> values) {
    if (values.empty()) return NAN;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    const double upper = *middle;
    const double lower = *std::max_element(values.begin(), middle);
    return (lower + upper) / 2;
}

}  // namespace bench
