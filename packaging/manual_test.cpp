// SPDX-License-Identifier: MIT
// The manual page formats without a single warning, both as groff reads it with every warning on
// and as man shows it to a user.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct Formatter {
    const char* name;
    std::string command;
};

void PrintTo(const Formatter& formatter, std::ostream* out) { *out << formatter.command; }

std::string ErrorOutput(const std::string& command, int& status) {
    std::FILE* pipe = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return "cannot run: " + command;
    }
    std::string messages;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        messages.append(buffer, n);
    status = pclose(pipe);
    return messages;
}

class ManualPage : public testing::TestWithParam<Formatter> {};

TEST_P(ManualPage, FormatsWithoutWarnings) {
    int status = 0;
    const std::string messages = ErrorOutput(GetParam().command, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << GetParam().command;
    EXPECT_EQ(messages, "") << GetParam().command;
}

INSTANTIATE_TEST_SUITE_P(
    Formatters, ManualPage,
    testing::Values(
        // -k: the page is UTF-8, as man's preprocessor would tell groff.
        Formatter{"groff", "groff -k -wall -man -Tutf8 -z '" MANUAL_PAGE "'"},
        // Compressed, as it is installed.
        Formatter{"man", "MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=all -l '" MANUAL_PAGE ".gz'"}),
    [](const testing::TestParamInfo<Formatter>& info) { return std::string(info.param.name); });

}  // namespace
