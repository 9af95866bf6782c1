// SPDX-License-Identifier: MIT
#include "tests/desktop/accessibility_bus.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace desktop_test {

AccessibilityBus::AccessibilityBus(const std::filesystem::path& logs) {
    Environment env = InheritedEnvironment();
    env["XDG_RUNTIME_DIR"] = runtime_.Path().string();

    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    try {
        session_bus_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=3"},
            ChildProcess::Options{env, logs / "dbus-session.log", {}, fds[1]});
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    close(fds[1]);
    session_address_ = ReadLine(fds[0], kPatience);
    close(fds[0]);
    if (session_address_.empty()) {
        throw std::runtime_error("dbus-daemon gave no address in " + Seconds(kPatience));
    }
    env["DBUS_SESSION_BUS_ADDRESS"] = session_address_;

    launcher_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
        ChildProcess::Options{env, logs / "at-spi-bus-launcher.log", {}, -1});
    // The launcher names the accessibility bus on the session once that bus is up. Asked before,
    // the session would start a launcher of its own.
    const auto call = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"dbus-send", "--session", "--print-reply"});
        return RunCommand(argv, env, {}, kPatience);
    };
    const bool up = WaitUntil(
        [&] {
            return call({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"})
                       .out.find("boolean true") != std::string::npos;
        },
        kPatience, 20ms);
    if (!up || call({"--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"})
                       .out.find("string \"unix:") == std::string::npos) {
        throw std::runtime_error("the accessibility bus did not come up within " +
                                 Seconds(kPatience));
    }
}

AccessibilityBus::~AccessibilityBus() {
    launcher_.reset();
    session_bus_.reset();
}

}  // namespace desktop_test
