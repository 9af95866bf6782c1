// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_controls.h"

// A text of lines split at line breaks (CR LF), as a text control keeps it, with the few edits
// the control offers. The lines are counted with the open line.
class LineStore {
  public:
    virtual ~LineStore() = default;
    [[nodiscard]] virtual int LineCount() const = 0;
    // Line j, for 0 <= j < LineCount().
    [[nodiscard]] virtual std::string Line(int j) const = 0;
    // Replaces lines first to first + count - 1 (count >= 1), the line breaks between them
    // included, by `text`; the line break after the last stays.
    virtual void Replace(int first, int count, std::string_view text) = 0;
    // Adds `text` at the end of the text.
    virtual void Append(std::string_view text) = 0;
};

// The memo's lines over a store in which each edit costs as much as the text behind it. A batch
// works on a copy of the lines it reaches: those from the top down to the lowest it writes, and
// the last line, where Add works. When the batch ends the copy reaches the store as at most two
// edits: one replacement of the top lines that changed and one addition at the end. What the
// batch does is bounded by the lines it reaches, whatever the length of the text between them.
class BatchedLines : public app::MemoLines {
  public:
    explicit BatchedLines(LineStore& store) : store_(store) {}

    void Add(std::string_view s) override;
    [[nodiscard]] std::string Get(int j) const override;
    void Put(int j, std::string_view s) override;
    [[nodiscard]] int Lines() const override;

    void BeginUpdate() override;
    void EndUpdate() override;

  protected:
    // Around the outermost batch; `edited` tells whether the store was changed.
    virtual void BatchStarted() {}
    virtual void BatchEnded(bool /*edited*/) {}

  private:
    struct Copy {
        int stored = 0;                // the store's lines when the batch began
        std::vector<std::string> top;  // lines from 0 on, as the batch has them
        std::vector<std::string> was;  // the same lines in the store
        // From the store's last line on, once reached; unused when `top` holds the whole text.
        std::optional<std::vector<std::string>> end;
        std::string end_was;
        bool whole = false;
    };

    // Runs `edit` in a batch, which ends even when `edit` throws.
    template <typename Edit>
    void InBatch(Edit edit);
    Copy& Reached();
    void ReachEnd(Copy& copy);
    void ReachTop(Copy& copy, int lines);
    [[nodiscard]] bool Flush();

    LineStore& store_;
    int depth_ = 0;
    std::optional<Copy> copy_;  // while a batch that has edited is open
};
