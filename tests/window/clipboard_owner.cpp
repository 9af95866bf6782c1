// SPDX-License-Identifier: MIT
#include "tests/window/clipboard_owner.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "tests/window/process.h"
#include "tests/window/xcb_util.h"

namespace window_test {

ClipboardOwner::ClipboardOwner(const std::string& display, std::string text, Answer answer)
    : text_(std::move(text)), answer_(answer) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to " + display + " to own the clipboard");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    clipboard_ = InternAtom(connection_, "CLIPBOARD");
    targets_ = InternAtom(connection_, "TARGETS");
    utf8_ = InternAtom(connection_, "UTF8_STRING");
    stop_ = InternAtom(connection_, "VARNEK2009_TEST_STOP");
    probe_ = InternAtom(connection_, "VARNEK2009_TEST_PROBE");
    xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
    const XcbOwned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    if (!owner || owner->owner != window_) {
        xcb_disconnect(connection_);
        throw std::runtime_error("could not take the clipboard");
    }
    server_ = std::thread([this] { Serve(); });
}

ClipboardOwner::~ClipboardOwner() {
    // A message to its own window wakes the server, which then ends.
    xcb_client_message_event_t stop{};
    stop.response_type = XCB_CLIENT_MESSAGE;
    stop.format = 32;
    stop.window = window_;
    stop.type = stop_;
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&stop));
    xcb_flush(connection_);
    server_.join();
    xcb_disconnect(connection_);
}

bool ClipboardOwner::WaitForTargetsRequest(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return asked_.wait_for(lock, timeout, [this] { return targets_requests_ > 0; });
}

bool ClipboardOwner::WaitUntilTheAskerIsDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (asker_ == 0) return true;  // no one asked
    const int answered = probes_answered_;
    // A request for a selection that this window owns, sent to the asker's window: a client that
    // does not own it answers that it has nothing, in turn with what it was doing. Sent twice:
    // Wine sends what it answers to the last event it has read only on its way to the next one.
    xcb_selection_request_event_t probe{};
    probe.response_type = XCB_SELECTION_REQUEST;
    probe.time = XCB_CURRENT_TIME;
    probe.owner = window_;
    probe.requestor = window_;
    probe.selection = clipboard_;
    probe.target = targets_;
    probe.property = probe_;
    for (int i = 0; i < 2; ++i) {
        xcb_send_event(connection_, 0, asker_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&probe));
    }
    xcb_flush(connection_);
    return asked_.wait_for(lock, timeout, [&] { return probes_answered_ > answered; });
}

int ClipboardOwner::TextRequests() {
    const std::lock_guard lock(mutex_);
    return text_requests_;
}

bool ClipboardOwner::WaitForTextRequests(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return asked_.wait_for(lock, timeout, [&] { return text_requests_ >= count; });
}

void ClipboardOwner::Serve() {
    while (true) {
        const XcbOwned<xcb_generic_event_t> event(xcb_wait_for_event(connection_));
        if (!event) return;
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE:
                return;
            case XCB_SELECTION_CLEAR:
                owning_ = false;
                break;
            case XCB_SELECTION_NOTIFY: {
                const auto& answer = *reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (answer.requestor != window_ || answer.target != targets_) break;
                const std::lock_guard lock(mutex_);
                ++probes_answered_;
                asked_.notify_all();
                break;
            }
            case XCB_SELECTION_REQUEST: {
                const auto& request =
                    *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
                if (request.target == targets_) {
                    const std::lock_guard lock(mutex_);
                    asker_ = request.requestor;
                }
                if (answer_ == Answer::kNever) break;
                if (answer_ == Answer::kGivesUp) {
                    xcb_set_selection_owner(connection_, XCB_NONE, clipboard_, request.time);
                    xcb_flush(connection_);
                    owning_ = false;
                    break;
                }
                xcb_selection_notify_event_t answer{};
                answer.response_type = XCB_SELECTION_NOTIFY;
                answer.time = request.time;
                answer.requestor = request.requestor;
                answer.selection = request.selection;
                answer.target = request.target;
                answer.property = request.property == XCB_NONE ? request.target : request.property;
                if (!owning_) {
                    answer.property = XCB_NONE;
                } else if (request.target == targets_) {
                    const std::array<std::uint32_t, 2> held{targets_, utf8_};
                    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor,
                                        answer.property, XCB_ATOM_ATOM, 32, held.size(),
                                        held.data());
                    const std::lock_guard lock(mutex_);
                    ++targets_requests_;
                    asked_.notify_all();
                } else if (request.target == utf8_ || request.target == XCB_ATOM_STRING) {
                    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor,
                                        answer.property, request.target, 8,
                                        static_cast<std::uint32_t>(text_.size()), text_.data());
                    const std::lock_guard lock(mutex_);
                    ++text_requests_;
                    asked_.notify_all();
                } else {
                    answer.property = XCB_NONE;
                }
                xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&answer));
                xcb_flush(connection_);
                break;
            }
            default:
                break;
        }
    }
}

ClipboardWatch::ClipboardWatch(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    const xcb_query_extension_reply_t* fixes =
        xcb_connection_has_error(connection_) == 0
            ? xcb_get_extension_data(connection_, &xcb_xfixes_id)
            : nullptr;
    if (!fixes || !fixes->present) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot watch the clipboard of " + display);
    }
    first_event_ = fixes->first_event;
    const XcbOwned<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, 5, 0), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // Checked, so that the server watches before anything that copies is sent.
    const XcbOwned<xcb_generic_error_t> error(xcb_request_check(
        connection_, xcb_xfixes_select_selection_input_checked(
                         connection_, screen->root, InternAtom(connection_, "CLIPBOARD"),
                         XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER)));
    if (!version || error) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot watch the clipboard of " + display);
    }
}

ClipboardWatch::~ClipboardWatch() { xcb_disconnect(connection_); }

bool ClipboardWatch::WaitForNewOwner(std::chrono::milliseconds timeout) {
    return WaitUntil(
        [this] {
            while (const XcbOwned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
                if ((event->response_type & 0x7f) == first_event_ + XCB_XFIXES_SELECTION_NOTIFY) {
                    return true;
                }
            }
            return false;
        },
        timeout, 10ms);
}

}  // namespace window_test
