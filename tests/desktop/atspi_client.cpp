// SPDX-License-Identifier: MIT
#include "tests/desktop/atspi_client.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace desktop_test {
namespace {

// Turns a failed call's error into an exception that says which call it was.
class ErrorCheck {
  public:
    explicit ErrorCheck(std::string_view call) : call_(call) {}
    ~ErrorCheck() noexcept(false) {
        if (error_ == nullptr) return;
        const std::string message = call_ + ": " + error_->message;
        g_error_free(error_);
        if (std::uncaught_exceptions() == 0) throw std::runtime_error(message);
    }
    ErrorCheck(const ErrorCheck&) = delete;
    ErrorCheck& operator=(const ErrorCheck&) = delete;

    operator GError**() { return &error_; }

  private:
    std::string call_;
    GError* error_ = nullptr;
};

std::string Taken(gchar* text) {
    std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

template <typename T>
struct Unref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref<T>>;

template <typename Interface>
Ref<Interface> Required(Interface* iface, std::string_view what) {
    if (iface == nullptr) throw std::runtime_error("the object has no " + std::string(what));
    return Ref<Interface>(iface);
}

std::string StateName(AtspiStateType state) {
    GEnumClass* states = static_cast<GEnumClass*>(g_type_class_ref(ATSPI_TYPE_STATE_TYPE));
    const GEnumValue* value = g_enum_get_value(states, state);
    std::string name = value ? value->value_nick : std::to_string(state);
    g_type_class_unref(states);
    return name;
}

}  // namespace

AtspiClient::AtspiClient() {
    if (atspi_init() != 0) throw std::runtime_error("libatspi is connected already");
}

AtspiClient::~AtspiClient() { atspi_exit(); }

void AtspiClient::Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

Accessible::Accessible(AtspiAccessible* object) : object_(object) {
    if (object_ == nullptr) throw std::runtime_error("no accessible object");
}

Accessible::Accessible(const Accessible& other)
    : object_(static_cast<AtspiAccessible*>(g_object_ref(other.object_))) {}

Accessible& Accessible::operator=(const Accessible& other) {
    if (this == &other) return *this;
    g_object_unref(object_);
    object_ = static_cast<AtspiAccessible*>(g_object_ref(other.object_));
    return *this;
}

Accessible::~Accessible() { g_object_unref(object_); }

std::string Accessible::Name() const {
    return Taken(atspi_accessible_get_name(object_, ErrorCheck("get_name")));
}

pid_t Accessible::ProcessId() const {
    return static_cast<pid_t>(atspi_accessible_get_process_id(object_, ErrorCheck("process_id")));
}

AtspiRole Accessible::Role() const {
    return atspi_accessible_get_role(object_, ErrorCheck("get_role"));
}

std::string Accessible::RoleName() const { return desktop_test::RoleName(Role()); }

std::string RoleName(AtspiRole role) { return Taken(atspi_role_get_name(role)); }

bool Accessible::Has(AtspiStateType state) const {
    const Ref<AtspiStateSet> states(atspi_accessible_get_state_set(object_));
    return atspi_state_set_contains(states.get(), state);
}

std::vector<std::string> Accessible::StateNames() const {
    const Ref<AtspiStateSet> states(atspi_accessible_get_state_set(object_));
    GArray* array = atspi_state_set_get_states(states.get());
    std::vector<std::string> names;
    for (guint i = 0; i < array->len; ++i) {
        names.push_back(StateName(g_array_index(array, AtspiStateType, i)));
    }
    g_array_free(array, TRUE);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Accessible> Accessible::Children() const {
    const int count = atspi_accessible_get_child_count(object_, ErrorCheck("get_child_count"));
    std::vector<Accessible> children;
    for (int i = 0; i < count; ++i) {
        children.emplace_back(
            atspi_accessible_get_child_at_index(object_, i, ErrorCheck("get_child_at_index")));
    }
    return children;
}

std::string Accessible::Text() const {
    const auto text = Required(atspi_accessible_get_text_iface(object_), "Text interface");
    const int length = atspi_text_get_character_count(text.get(), ErrorCheck("character_count"));
    return Taken(atspi_text_get_text(text.get(), 0, length, ErrorCheck("get_text")));
}

void Accessible::SetText(const std::string& text) {
    const auto editable =
        Required(atspi_accessible_get_editable_text_iface(object_), "EditableText interface");
    if (!atspi_editable_text_set_text_contents(editable.get(), text.c_str(),
                                               ErrorCheck("set_text_contents"))) {
        throw std::runtime_error("the object refused the text " + text);
    }
}

std::vector<std::string> Accessible::ActionNames() const {
    const auto action = Required(atspi_accessible_get_action_iface(object_), "Action interface");
    const int count = atspi_action_get_n_actions(action.get(), ErrorCheck("get_n_actions"));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(
            Taken(atspi_action_get_action_name(action.get(), i, ErrorCheck("get_action_name"))));
    }
    return names;
}

void Accessible::DoAction(std::string_view name) {
    const std::vector<std::string> names = ActionNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw std::runtime_error("no action " + std::string(name));
    const auto action = Required(atspi_accessible_get_action_iface(object_), "Action interface");
    atspi_action_do_action(action.get(), static_cast<int>(found - names.begin()),
                           ErrorCheck("do_action"));
}

std::optional<Accessible> Accessible::Find(AtspiRole role, std::string_view name) const {
    if (Role() == role && Name() == name) return *this;
    for (const Accessible& child : Children()) {
        if (std::optional<Accessible> found = child.Find(role, name)) return found;
    }
    return std::nullopt;
}

std::string Accessible::Dump() const {
    std::string out;
    DumpInto(out, 0);
    return out;
}

void Accessible::DumpInto(std::string& out, int depth) const {
    out +=
        std::string(2 * static_cast<std::size_t>(depth), ' ') + RoleName() + " \"" + Name() + "\"";
    for (const std::string& state : StateNames()) out += " " + state;
    out += "\n";
    for (const Accessible& child : Children()) child.DumpInto(out, depth + 1);
}

std::optional<Accessible> FindApplication(pid_t pid, Milliseconds timeout) {
    std::optional<Accessible> found;
    window_test::WaitUntil(
        [&] {
            AtspiClient::Pump();
            const Accessible desktop(atspi_get_desktop(0));
            for (const Accessible& application : desktop.Children()) {
                if (application.ProcessId() == pid) found = application;
            }
            return found.has_value();
        },
        timeout, 50ms);
    return found;
}

EventLog::EventLog(const std::string& type)
    : type_(type), listener_(atspi_event_listener_new(&EventLog::Received, this, nullptr)) {
    atspi_event_listener_register(listener_, type_.c_str(), ErrorCheck("register " + type_));
}

EventLog::~EventLog() {
    GError* error = nullptr;
    atspi_event_listener_deregister(listener_, type_.c_str(), &error);
    if (error) g_error_free(error);
    g_object_unref(listener_);
}

void EventLog::Received(AtspiEvent* event, void* log) {
    Event kept{event->type ? event->type : "", {}, event->detail1};
    if (event->source) {
        gchar* name = atspi_accessible_get_name(event->source, nullptr);
        kept.source = Taken(name);
    }
    static_cast<EventLog*>(log)->events_.push_back(std::move(kept));
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::vector<EventLog::Event> EventLog::Take(std::string_view type, std::size_t count,
                                            Milliseconds timeout, std::optional<int> detail1) {
    const auto wanted = [&](const Event& e) {
        return e.type == type && (!detail1 || e.detail1 == *detail1);
    };
    window_test::WaitUntil(
        [&] {
            AtspiClient::Pump();
            return static_cast<std::size_t>(
                       std::count_if(events_.begin(), events_.end(), wanted)) >= count;
        },
        timeout, 10ms);
    std::vector<Event> taken;
    for (Event& event : events_) {
        if (wanted(event)) taken.push_back(std::move(event));
    }
    events_.clear();
    return taken;
}

}  // namespace desktop_test
