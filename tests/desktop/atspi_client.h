// SPDX-License-Identifier: MIT
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/window/process.h"

// What a screen reader sees of a program, read through libatspi on the accessibility bus of the
// session named in this process's environment.
namespace desktop_test {

using namespace std::chrono_literals;
using window_test::Milliseconds;

// This process's connection to the accessibility bus; one at a time.
class AtspiClient {
  public:
    AtspiClient();
    ~AtspiClient();
    AtspiClient(const AtspiClient&) = delete;
    AtspiClient& operator=(const AtspiClient&) = delete;

    // Handles what has arrived from the bus, events among it.
    static void Pump();
};

// One object of the accessible tree; holds a reference to it.
class Accessible {
  public:
    explicit Accessible(AtspiAccessible* object);  // takes over the reference
    Accessible(const Accessible& other);
    Accessible& operator=(const Accessible& other);
    ~Accessible();

    [[nodiscard]] std::string Name() const;
    [[nodiscard]] pid_t ProcessId() const;
    [[nodiscard]] AtspiRole Role() const;
    [[nodiscard]] std::string RoleName() const;  // as AT-SPI names the role
    [[nodiscard]] bool Has(AtspiStateType state) const;
    [[nodiscard]] std::vector<std::string> StateNames() const;
    [[nodiscard]] std::vector<Accessible> Children() const;

    // Text, EditableText and Action; each throws where the object lacks the interface.
    [[nodiscard]] std::string Text() const;
    void SetText(const std::string& text);
    [[nodiscard]] std::vector<std::string> ActionNames() const;
    void DoAction(std::string_view name);

    // The first object at or below this one with `role` and `name`, depth first.
    [[nodiscard]] std::optional<Accessible> Find(AtspiRole role, std::string_view name) const;
    // The tree from here down as a screen reader lists it: one object a line, children indented.
    [[nodiscard]] std::string Dump() const;

    [[nodiscard]] AtspiAccessible* Raw() const { return object_; }

  private:
    void DumpInto(std::string& out, int depth) const;

    AtspiAccessible* object_;
};

// How AT-SPI names a role ("push button").
[[nodiscard]] std::string RoleName(AtspiRole role);

// The application of process `pid`, once it has registered on the bus.
[[nodiscard]] std::optional<Accessible> FindApplication(pid_t pid, Milliseconds timeout);

// Events whose type starts with a given prefix ("object:state-changed:"), kept as they arrive.
class EventLog {
  public:
    struct Event {
        std::string type;
        std::string source;  // the name of the object it came from
        int detail1 = 0;
    };

    explicit EventLog(const std::string& type);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Pumps the bus until `count` events of `type` (with `detail1`, where given) arrived since
    // the last Take(), or `timeout` passed; then hands those over and forgets all that arrived.
    [[nodiscard]] std::vector<Event> Take(std::string_view type, std::size_t count,
                                          Milliseconds timeout,
                                          std::optional<int> detail1 = std::nullopt);

  private:
    static void Received(AtspiEvent* event, void* log);

    std::string type_;
    AtspiEventListener* listener_;
    std::vector<Event> events_;
};

}  // namespace desktop_test
