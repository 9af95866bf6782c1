// SPDX-License-Identifier: MIT
#include "bench/offscreen_form.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

#include "triangle/render_triangle.h"

namespace bench {

OffscreenApplication::OffscreenApplication(char* program) : argv_{program, nullptr} {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<TApplication>(argc_, argv_.data());
}

OffscreenApplication::~OffscreenApplication() = default;

std::unique_ptr<TForm1> ShowForm() {
    auto form = std::make_unique<TForm1>(Application->PixelsPerInch());
    form->ShowFirst(app::ShowState::kNormal);
    ProcessEvents();
    return form;
}

void ProcessEvents() { QCoreApplication::processEvents(); }

QString StartupTextWithLines(int lines) {
    // Rows of a small triangle: short lines of digits, as earlier renderings or a user leave.
    static const char* const kRows[] = {"  1   4   6   4   1", "  1   5   10   10   5   1",
                                        "  1   6   15   20   15   6   1",
                                        "  1   7   21   35   35   21   7   1"};
    QString text = QStringLiteral("      1\n  1  2  1\n");
    for (int i = 2; i < lines; ++i) {
        text += QLatin1String(kRows[i % 4]);
        text += QLatin1Char('\n');
    }
    return text;
}

MemoSnapshot::MemoSnapshot(const TMemo& memo) {
    const QTextDocument* document = memo.document();
    blocks_ = document->blockCount();
    if (document->lastBlock().length() > 1) {
        std::fputs("A snapshot needs a text box that ends with a line break.\n", stderr);
        std::abort();
    }
    for (QTextBlock block = document->begin();
         block.isValid() && block.blockNumber() < triangle::kStartSpan; block = block.next()) {
        head_.push_back(block.text());
    }
}

void MemoSnapshot::Restore(TMemo& memo) const {
    QTextDocument* document = memo.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // Two edits, as the memo makes them: one covering the whole text would have the layout
    // revisit every line in between.
    QTextCursor cursor(document);
    // Everything from the old open line on was added; the open line itself was empty.
    cursor.setPosition(document->findBlockByNumber(blocks_ - 1).position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.beginEditBlock();
    for (std::size_t j = 0; j < head_.size(); ++j) {
        const QTextBlock block = document->findBlockByNumber(static_cast<int>(j));
        if (block.text() == head_[j]) continue;
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(head_[j]);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}

}  // namespace bench
