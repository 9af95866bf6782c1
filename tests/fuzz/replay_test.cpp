// SPDX-License-Identifier: MIT
// Runs a fuzz target without libFuzzer: every input of its seed corpus, then a fixed series of
// pseudo-random inputs. A mismatch ends the process with the input printed, as under libFuzzer.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Feed(const std::vector<std::uint8_t>& input) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

// FUZZ_SUITE names the suite after the target, so that each target's tests have names of their own.
class FUZZ_SUITE : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { LLVMFuzzerInitialize(nullptr, nullptr); }
};

TEST_F(FUZZ_SUITE, SeedCorpus) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    ASSERT_FALSE(files.empty()) << "no seed inputs in " << FUZZ_CORPUS_DIR;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        Feed({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
}

// Most bytes are drawn from the characters the target cares about, the rest from all 256.
TEST_F(FUZZ_SUITE, FixedPseudoRandomInputs) {
    constexpr std::string_view alphabet = FUZZ_ALPHABET;
    std::mt19937_64 random(20090101);
    for (int n = 0; n < FUZZ_RANDOM_INPUTS; ++n) {
        std::vector<std::uint8_t> input(random() % (FUZZ_MAX_LEN + 1));
        for (auto& byte : input) {
            const bool any = alphabet.empty() || random() % 4 == 0;
            byte = static_cast<std::uint8_t>(
                any ? random() % 256
                    : static_cast<unsigned char>(alphabet[random() % alphabet.size()]));
        }
        Feed(input);
    }
}

}  // namespace
