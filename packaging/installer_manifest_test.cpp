// SPDX-License-Identifier: MIT
// What the Windows installer tells Windows before it starts: that it runs as it was started, so
// that installing for oneself asks for no administrator; it asks itself, for everyone's install.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(WindowsInstallerManifest, AsksToRunAsInvokedNeverElevatedAtItsStart) {
    std::ifstream file(INSTALLER, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << INSTALLER;
    const std::string installer{std::istreambuf_iterator<char>(file), {}};
    // The manifest is stored as it is, in the installer's resources.
    const std::string element = "<requestedExecutionLevel level=\"";
    const std::string::size_type at = installer.find(element);
    ASSERT_NE(at, std::string::npos) << "no execution level in the installer's manifest";
    const std::string::size_type value = at + element.size();
    EXPECT_EQ(installer.substr(value, installer.find('"', value) - value), "asInvoker");
}

}  // namespace
