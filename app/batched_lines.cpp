// SPDX-License-Identifier: MIT
#include "app/batched_lines.h"

#include <cassert>
#include <span>

namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string Joined(std::span<const std::string> lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += kLineBreak;
        text += lines[i];
    }
    return text;
}

// As the plain model adds: before the open line, or after a line break at the end.
void AddTo(std::vector<std::string>& lines, std::string_view s) {
    if (lines.back().empty()) {
        lines.emplace(lines.end() - 1, s);
    } else {
        lines.emplace_back(s);
    }
}

// Replaces, from line `first` of the store on, the run of lines in which `was` and `now` differ.
// Lines are only ever added, so `now` is never shorter than `was`.
bool ReplaceChanged(LineStore& store, int first, std::span<const std::string> was,
                    std::span<const std::string> now) {
    assert(now.size() >= was.size() && !was.empty());
    std::size_t same_before = 0;
    while (same_before < was.size() && was[same_before] == now[same_before]) ++same_before;
    if (same_before == was.size() && was.size() == now.size()) return false;
    std::size_t same_after = 0;
    while (same_after < was.size() - same_before &&
           was[was.size() - 1 - same_after] == now[now.size() - 1 - same_after]) {
        ++same_after;
    }
    // A replacement spans at least one stored line: lines only inserted take a neighbour along.
    if (same_before + same_after == was.size()) {
        if (same_before > 0) {
            --same_before;
        } else {
            --same_after;
        }
    }
    const auto count = was.size() - same_before - same_after;
    store.Replace(first + static_cast<int>(same_before), static_cast<int>(count),
                  Joined(now.subspan(same_before, now.size() - same_before - same_after)));
    return true;
}

}  // namespace

void BatchedLines::BeginUpdate() {
    if (depth_++ == 0) BatchStarted();
}

void BatchedLines::EndUpdate() {
    if (--depth_ > 0) return;
    bool edited = false;
    try {
        edited = Flush();
    } catch (...) {
        // What reached the store before the error stays, and is shown; the next batch starts
        // from the store.
        copy_.reset();
        BatchEnded(true);
        throw;
    }
    copy_.reset();
    BatchEnded(edited);
}

template <typename Edit>
void BatchedLines::InBatch(Edit edit) {
    BeginUpdate();
    try {
        edit();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

BatchedLines::Copy& BatchedLines::Reached() {
    if (!copy_) {
        const int stored = store_.LineCount();
        copy_.emplace().stored = stored;
    }
    return *copy_;
}

void BatchedLines::ReachEnd(Copy& copy) {
    if (copy.whole || copy.end) return;
    copy.end_was = store_.Line(copy.stored - 1);
    copy.end.emplace(1, copy.end_was);
}

// Each step of the copy takes its memory before it changes anything, so that an error leaves a
// copy whose lines still pair with what the store held.
void BatchedLines::ReachTop(Copy& copy, int lines) {
    while (!copy.whole && static_cast<int>(copy.top.size()) < lines) {
        std::string line = store_.Line(static_cast<int>(copy.top.size()));
        copy.top.push_back(line);
        try {
            copy.was.push_back(std::move(line));
        } catch (...) {
            copy.top.pop_back();
            throw;
        }
    }
    // Top and end meet: from now on the copy is the whole text.
    if (!copy.whole && static_cast<int>(copy.top.size()) == copy.stored - 1 && copy.stored > 1) {
        ReachEnd(copy);
        copy.top.reserve(copy.top.size() + copy.end->size());
        copy.was.reserve(copy.was.size() + 1);
        copy.top.insert(copy.top.end(), std::make_move_iterator(copy.end->begin()),
                        std::make_move_iterator(copy.end->end()));
        copy.was.push_back(std::move(copy.end_was));
        copy.end.reset();
        copy.whole = true;
    }
}

void BatchedLines::Add(std::string_view s) {
    InBatch([&] {
        Copy& copy = Reached();
        if (copy.whole) {
            AddTo(copy.top, s);
        } else {
            ReachEnd(copy);
            AddTo(*copy.end, s);
        }
    });
}

void BatchedLines::Put(int j, std::string_view s) {
    if (j < 0 || j >= Lines()) return;
    InBatch([&] {
        Copy& copy = Reached();
        const int last = copy.stored - 1;
        if (!copy.whole && j >= last) {
            ReachEnd(copy);
            (*copy.end)[static_cast<std::size_t>(j - last)] = s;
        } else {
            ReachTop(copy, j + 1);
            copy.top[static_cast<std::size_t>(j)] = s;
        }
    });
}

std::string BatchedLines::Get(int j) const {
    if (j < 0 || j >= Lines()) return {};
    if (!copy_) return store_.Line(j);
    const Copy& copy = *copy_;
    if (j < static_cast<int>(copy.top.size())) return copy.top[static_cast<std::size_t>(j)];
    const int last = copy.stored - 1;
    if (j >= last && copy.end) return (*copy.end)[static_cast<std::size_t>(j - last)];
    return store_.Line(j);
}

int BatchedLines::Lines() const {
    if (!copy_) return store_.LineCount();
    if (copy_->whole) return static_cast<int>(copy_->top.size());
    return copy_->stored + (copy_->end ? static_cast<int>(copy_->end->size()) - 1 : 0);
}

bool BatchedLines::Flush() {
    if (!copy_) return false;
    Copy& copy = *copy_;
    if (copy.whole) return ReplaceChanged(store_, 0, copy.was, copy.top);
    bool edited = false;
    if (copy.end) {
        const std::string end = Joined(*copy.end);
        if (end.starts_with(copy.end_was)) {
            if (end.size() > copy.end_was.size()) {
                store_.Append(std::string_view(end).substr(copy.end_was.size()));
                edited = true;
            }
        } else {
            store_.Replace(copy.stored - 1, 1, end);
            edited = true;
        }
    }
    if (!copy.top.empty()) edited |= ReplaceChanged(store_, 0, copy.was, copy.top);
    return edited;
}
