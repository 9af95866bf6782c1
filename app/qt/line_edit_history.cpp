// SPDX-License-Identifier: MIT
#include "app/qt/line_edit_history.h"

#include <utility>

namespace {

using Kind = LineEditHistory::Kind;

// A selection's removal is no kind of its own: it goes with the records next to it.
bool IsPlain(Kind kind) { return kind != Kind::kSelectionRemoval; }

// Undoing `undone`, whether the record before it belongs to another step.
bool EndsUndo(Kind before, Kind undone) {
    return before != undone && IsPlain(before) && (IsPlain(undone) || before == Kind::kMark);
}

// Redoing `redone`, whether the record after it belongs to another step.
bool EndsRedo(Kind redone, Kind after) {
    return after != redone && IsPlain(redone) && after != Kind::kMark &&
           (IsPlain(after) || redone == Kind::kMark);
}

}  // namespace

void LineEditHistory::Clear() {
    records_.clear();
    done_ = 0;
    separate_ = false;
}

void LineEditHistory::Add(Record record, qsizetype anchor, qsizetype caret) {
    records_.resize(done_);
    if (separate_ && done_ > 0 && records_.back().kind != Kind::kMark) {
        records_.push_back({Kind::kMark, 0, QString(), anchor, caret});
    }
    separate_ = false;
    records_.push_back(std::move(record));
    done_ = records_.size();
}

LineEditHistory::Outcome LineEditHistory::Undo(qsizetype caret) {
    Outcome outcome{{}, caret, caret};
    while (done_ > 0) {
        const Record& record = records_[--done_];
        switch (record.kind) {
            case Kind::kMark:
                continue;
            case Kind::kInsert:
                outcome.changes.push_back({record.at, record.text.size(), QString()});
                outcome.caret = record.at;
                break;
            case Kind::kBackspace:
                outcome.changes.push_back({record.at, 0, record.text});
                outcome.caret = record.at + record.text.size();
                break;
            case Kind::kDelete:
                outcome.changes.push_back({record.at, 0, record.text});
                outcome.caret = record.at;
                break;
            case Kind::kSelectionRemoval:
                outcome.changes.push_back({record.at, 0, record.text});
                outcome.caret = record.caret;
                outcome.anchor = record.anchor;
                break;
        }
        if (record.kind != Kind::kSelectionRemoval) outcome.anchor = outcome.caret;
        if (done_ > 0 && EndsUndo(records_[done_ - 1].kind, record.kind)) break;
    }
    return outcome;
}

LineEditHistory::Outcome LineEditHistory::Redo(qsizetype caret) {
    Outcome outcome{{}, caret, caret};
    while (done_ < records_.size()) {
        const Record& record = records_[done_++];
        switch (record.kind) {
            case Kind::kMark:
                outcome.anchor = record.anchor;
                outcome.caret = record.caret;
                break;
            case Kind::kInsert:
                outcome.changes.push_back({record.at, 0, record.text});
                outcome.anchor = outcome.caret = record.at + record.text.size();
                break;
            case Kind::kBackspace:
            case Kind::kDelete:
            case Kind::kSelectionRemoval:
                outcome.changes.push_back({record.at, record.text.size(), QString()});
                outcome.anchor = outcome.caret = record.at;
                break;
        }
        if (done_ < records_.size() && EndsRedo(record.kind, records_[done_].kind)) break;
    }
    return outcome;
}
