// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct xcb_connection_t;

namespace window_test {

// Holds the clipboard with a text, on a window and a connection of its own, and answers every
// request for it until another client takes the clipboard or the owner goes. It counts the
// requests for the list of what it holds: a program that keeps its own view of the clipboard,
// as Wine does, asks for that list as soon as it notices the new owner.
class ClipboardOwner {
  public:
    // How it meets a request for what it holds: as any program does, or as a program that hangs
    // (never answers), or one that gives the clipboard up instead of answering.
    enum class Answer { kAlways, kNever, kGivesUp };

    ClipboardOwner(const std::string& display, std::string text, Answer answer = Answer::kAlways);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Whether someone asked what the clipboard holds within `timeout`.
    bool WaitForTargetsRequest(std::chrono::milliseconds timeout);
    // Whether the client that last asked what the clipboard holds has done with what it got (an
    // answer, or none), within `timeout`: it is asked something of its own, which it answers only
    // after it is done with what it was sent before.
    bool WaitUntilTheAskerIsDone(std::chrono::milliseconds timeout);
    // How often its text was asked for, and whether that reaches `count` within `timeout`.
    [[nodiscard]] int TextRequests();
    bool WaitForTextRequests(int count, std::chrono::milliseconds timeout);
    [[nodiscard]] bool Owning() const { return owning_; }

  private:
    void Serve();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t clipboard_ = 0;
    std::uint32_t targets_ = 0;
    std::uint32_t utf8_ = 0;
    std::uint32_t stop_ = 0;
    std::uint32_t probe_ = 0;
    std::uint32_t asker_ = 0;  // the window that asked for the list of targets
    std::string text_;
    Answer answer_;
    std::atomic<bool> owning_{true};
    std::mutex mutex_;
    std::condition_variable asked_;
    int targets_requests_ = 0;
    int text_requests_ = 0;
    int probes_answered_ = 0;
    std::thread server_;
};

// Sees each new owner the clipboard is given from its making on, as the X server reports every
// change of owner: a copy shows as one, also by a client that owned the clipboard already.
class ClipboardWatch {
  public:
    explicit ClipboardWatch(const std::string& display);
    ~ClipboardWatch();
    ClipboardWatch(const ClipboardWatch&) = delete;
    ClipboardWatch& operator=(const ClipboardWatch&) = delete;

    // Whether the clipboard was given an owner since the watch was made, within `timeout`.
    bool WaitForNewOwner(std::chrono::milliseconds timeout);

  private:
    xcb_connection_t* connection_ = nullptr;
    std::uint8_t first_event_ = 0;
};

}  // namespace window_test
