// SPDX-License-Identifier: MIT
#include "app/web/controls.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cassert>

#include "app/web/page_text.h"

using emscripten::val;

namespace {

// Lines of a block of the memo as the program makes it; a block grown past twice as many is split,
// so that an edit again lays out few lines.
constexpr int kBlockLines = 64;

std::vector<std::string> SplitLines(std::string_view text, std::string_view line_break) {
    std::vector<std::string> lines;
    for (;;) {
        const auto at = text.find(line_break);
        lines.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return lines;
        text.remove_prefix(at + line_break.size());
    }
}

// ImageData's order: red in the lowest byte, alpha in the highest.
std::uint32_t Opaque(emblem::Color color) {
    return 0xFF000000 | (static_cast<std::uint32_t>(color) & 0xFFFFFF);
}

}  // namespace

TEdit::TEdit(val input) : input_(std::move(input)), seen_(Text()) {}

std::string TEdit::Text() const { return page_text::FromPage(input_["value"]); }

void TEdit::SetText(std::string_view text) {
    if (text == Text()) return;
    std::string seen(text);
    input_.set("value", page_text::ToPage(text));
    seen_ = std::move(seen);
    if (OnChange) OnChange();
}

void TEdit::Input() {
    std::string now = Text();
    if (now == seen_) return;
    seen_ = std::move(now);
    if (OnChange) OnChange();
}

void TEdit::Focus() {
    if (!pointer_down_) input_.call<void>("select");
}

void TButton::SetPressed(bool pressed) {
    button_.call<void>("setAttribute", val("aria-pressed"), val(pressed ? "true" : "false"));
}

MemoStore::MemoStore(val memo, std::string_view text)
    : memo_(std::move(memo)),
      memo_text_(val::module_property("MemoText")),
      edit_blocks_(val::module_property("EditBlocks")),
      lines_(SplitLines(text, "\r\n")),
      edited_(true) {
    Commit();
}

void MemoStore::Read() const {
    if (!stale_) return;
    // What the memo held is out of date: its memory goes first, for the text that replaces it.
    std::vector<std::string>().swap(lines_);
    // The page's own reading of what the memo shows, as a copy of its whole text gives it.
    lines_ = SplitLines(page_text::FromPage(memo_text_(memo_)), "\n");
    stale_ = false;
    remade_ = true;
}

int MemoStore::LineCount() const {
    Read();
    return static_cast<int>(lines_.size());
}

std::string MemoStore::Line(int j) const {
    Read();
    return lines_[static_cast<std::size_t>(j)];
}

std::size_t MemoStore::BlockOf(int j) const {
    std::size_t b = 0;
    int first = 0;
    while (first + blocks_[b].lines <= j) first += blocks_[b++].lines;
    return b;
}

// Each edit takes what memory it needs before it changes anything, so that one the memory is
// too small for leaves the lines as they were.
void MemoStore::Reserve(std::size_t lines) {
    if (lines > lines_.capacity()) lines_.reserve(std::max(lines, 2 * lines_.capacity()));
}

void MemoStore::Replace(int first, int count, std::string_view text) {
    Read();
    assert(count >= 1 && first + count <= static_cast<int>(lines_.size()));
    std::vector<std::string> now = SplitLines(text, "\r\n");
    const auto added = static_cast<int>(now.size()) - count;
    Reserve(lines_.size() + now.size() - static_cast<std::size_t>(count));
    const auto at = lines_.begin() + first;
    const auto kept = std::min(now.size(), static_cast<std::size_t>(count));
    std::move(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(kept), at);
    if (kept < static_cast<std::size_t>(count)) {
        lines_.erase(at + static_cast<std::ptrdiff_t>(kept), at + count);
    } else {
        lines_.insert(at + count, std::make_move_iterator(now.begin() + count),
                      std::make_move_iterator(now.end()));
    }
    edited_ = true;
    if (remade_) return;
    // The blocks the lines were in become one, shown anew.
    const auto from = blocks_.begin() + static_cast<std::ptrdiff_t>(BlockOf(first));
    const auto to = blocks_.begin() + static_cast<std::ptrdiff_t>(BlockOf(first + count - 1)) + 1;
    for (auto b = from + 1; b != to; ++b) {
        from->lines += b->lines;
        from->shown += b->shown;
    }
    blocks_.erase(from + 1, to);
    from->lines += added;
    from->changed = true;
}

void MemoStore::Append(std::string_view text) {
    Read();
    std::vector<std::string> added = SplitLines(text, "\r\n");
    Reserve(lines_.size() + added.size() - 1);
    lines_.back() += added.front();
    lines_.insert(lines_.end(), std::make_move_iterator(added.begin() + 1),
                  std::make_move_iterator(added.end()));
    edited_ = true;
    if (remade_) return;
    blocks_.back().lines += static_cast<int>(added.size()) - 1;
    blocks_.back().changed = true;
}

void MemoStore::Commit() {
    if (!edited_) return;
    try {
        Show();
    } catch (...) {
        // The page shows what it showed before: the lines are read from there again, and what
        // they held here lets go of its memory.
        std::vector<std::string>().swap(lines_);
        stale_ = true;
        edited_ = false;
        throw;
    }
}

void MemoStore::Show() {
    std::vector<Block> blocks;
    if (remade_) {
        const auto total = static_cast<int>(lines_.size());
        for (int first = 0; first < total; first += kBlockLines) {
            blocks.push_back({std::min(kBlockLines, total - first), 0});
        }
    } else {
        blocks = blocks_;
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].lines <= 2 * kBlockLines) continue;
        const Block rest{blocks[b].lines - kBlockLines, 0};
        blocks[b].lines = kBlockLines;
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, rest);
    }
    // The texts of the changed blocks, in one piece of memory of the size they take.
    std::size_t size = 0;
    auto line = lines_.cbegin();
    for (const Block& block : blocks) {
        const auto end = line + block.lines;
        if (block.changed) {
            for (auto l = line; l != end; ++l) size += l->size() + 1;
            // A line break that ends a block shows no line after it: an empty last line needs
            // one more.
            if (!(end - 1)->empty()) --size;
        }
        line = end;
    }
    std::string texts;
    texts.reserve(size);
    // Each run of changed blocks becomes one edit of the page's blocks: where it starts, how many
    // it removes, how many it adds, and the length of each added block's text in `texts`.
    std::vector<std::uint32_t> edits;
    std::uint32_t at = 0;
    line = lines_.cbegin();
    for (auto b = blocks.begin(); b != blocks.end();) {
        if (!b->changed) {
            line += b->lines;
            ++b;
            ++at;
            continue;
        }
        edits.insert(edits.end(), {at, 0, 0});
        const auto run = edits.size() - 3;
        for (; b != blocks.end() && b->changed; ++b) {
            const auto start = texts.size();
            const auto end = line + b->lines;
            texts += *line;
            for (++line; line != end; ++line) {
                texts += '\n';
                texts += *line;
            }
            if ((end - 1)->empty()) texts += '\n';
            edits.push_back(static_cast<std::uint32_t>(texts.size() - start));
            edits[run + 1] += static_cast<std::uint32_t>(b->shown);
            ++edits[run + 2];
            ++at;
            *b = {b->lines, 1, false};
        }
    }
    edit_blocks_(memo_, remade_, val(emscripten::typed_memory_view(edits.size(), edits.data())),
                 val(emscripten::typed_memory_view(
                     texts.size(), reinterpret_cast<const unsigned char*>(texts.data()))));
    blocks_ = std::move(blocks);
    edited_ = false;
    remade_ = false;
}

emblem::PixelSurface& TImage::Canvas() {
    if (rgba_.empty()) {
        width_ = canvas_["width"].as<int>();
        height_ = canvas_["height"].as<int>();
        rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                     0xFFFFFFFF);
    }
    return *this;
}

void TImage::Changed() {
    if (rgba_.empty()) return;
    const val bytes(emscripten::typed_memory_view(rgba_.size() * 4,
                                                  reinterpret_cast<unsigned char*>(rgba_.data())));
    // ImageData wants a clamped array of its own: the view into the module's memory is copied.
    const val pixels = val::global("Uint8ClampedArray").new_(bytes);
    const val image = val::global("ImageData").new_(pixels, width_, height_);
    canvas_.call<val>("getContext", val("2d")).call<void>("putImageData", image, 0, 0);
}

bool TImage::Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

emblem::Color TImage::Read(int x, int y) const {
    if (!Contains(x, y)) return emblem::kOutside;
    return static_cast<emblem::Color>(rgba_[static_cast<std::size_t>(y * width_ + x)] & 0xFFFFFF);
}

void TImage::Write(int x, int y, emblem::Color color) {
    if (!Contains(x, y)) return;
    rgba_[static_cast<std::size_t>(y * width_ + x)] = Opaque(color);
}

void TImage::WriteRow(int y, std::span<const emblem::Color> colors) {
    if (y < 0 || y >= height_) return;
    const auto width = std::min(colors.size(), static_cast<std::size_t>(width_));
    std::transform(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(width),
                   rgba_.begin() + static_cast<std::ptrdiff_t>(y * width_), Opaque);
}
