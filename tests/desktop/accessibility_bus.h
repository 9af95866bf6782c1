// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/desktop/temporary_folder.h"
#include "tests/window/process.h"

namespace desktop_test {

using namespace window_test;

// A D-Bus session with the accessibility bus on it, as a desktop session starts them for its
// programs, in a runtime folder of its own so that it meets no bus of the machine's own desktop.
class AccessibilityBus {
  public:
    explicit AccessibilityBus(const std::filesystem::path& logs);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS: programs find the accessibility bus through the session.
    [[nodiscard]] const std::string& SessionAddress() const { return session_address_; }

  private:
    TemporaryFolder runtime_{"a11y-bus"};
    std::unique_ptr<ChildProcess> session_bus_;
    std::string session_address_;
    std::unique_ptr<ChildProcess> launcher_;
};

}  // namespace desktop_test
