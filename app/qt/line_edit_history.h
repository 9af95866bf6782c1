// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

// The edit box's undo history, grouped into steps as Qt's line edit groups them: keys of one
// kind in a row (typing, Backspace, Delete) are one step, a move of the caret or a change of kind
// starts the next, and removing a selection belongs with what follows it, so that typing over a
// selection undoes to the selection. Each record holds a stretch of text, not a character: a
// paste of megabytes is one record.
class LineEditHistory {
  public:
    enum class Kind {
        kMark,  // where a step ends, with the caret and anchor as they were there
        kInsert,
        kBackspace,         // removed before the caret
        kDelete,            // removed after it
        kSelectionRemoval,  // the selection removed, caret and anchor as they were
    };
    struct Record {
        Kind kind;
        qsizetype at;
        QString text;  // inserted or removed
        qsizetype anchor = 0;
        qsizetype caret = 0;
    };

    // What an undo or a redo changes: replace `length` characters at `at` by `inserted`, then
    // set the caret and anchor.
    struct Change {
        qsizetype at;
        qsizetype length;
        QString inserted;
    };
    struct Outcome {
        std::vector<Change> changes;
        qsizetype anchor = 0;
        qsizetype caret = 0;
    };

    void Clear();
    // The next record starts a new step.
    void Separate() { separate_ = true; }
    // Adds a record; `anchor` and `caret` are where they stand before it, for the mark that may
    // close the step before. Whatever could be redone is gone.
    void Add(Record record, qsizetype anchor, qsizetype caret);

    [[nodiscard]] bool CanUndo() const { return done_ > 0; }
    [[nodiscard]] bool CanRedo() const { return done_ < records_.size(); }
    // One step back or forward, from the caret where it stands.
    [[nodiscard]] Outcome Undo(qsizetype caret);
    [[nodiscard]] Outcome Redo(qsizetype caret);

  private:
    std::vector<Record> records_;
    std::size_t done_ = 0;  // records before this are done, those from it on undone
    bool separate_ = false;
};
