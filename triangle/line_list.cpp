// SPDX-License-Identifier: MIT
#include "triangle/line_list.h"

namespace triangle {

namespace {
// Keeps a text as the pieces between its CR LF pairs and joins them with the same pair, so an
// unedited text comes back unchanged. The constructor stores at least one piece, which the calls
// to back() rely on.
constexpr std::string_view kLineBreak = "\r\n";
}

TextLines::TextLines(std::string_view text) {
    for (;;) {
        const auto at = text.find(kLineBreak);
        // Without a further break, at is npos and substr takes the whole rest, which is empty
        // after a final CR LF.
        pieces_.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + kLineBreak.size());
    }
}

void TextLines::Add(std::string_view s) {
    if (pieces_.back().empty()) {
        pieces_.emplace(pieces_.end() - 1, s);
    } else {
        pieces_.emplace_back(s);
    }
}

std::string TextLines::Get(int j) const {
    if (j < 0 || j >= Lines()) return {};
    return pieces_[static_cast<std::size_t>(j)];
}

void TextLines::Put(int j, std::string_view s) {
    if (j < 0 || j >= Lines()) return;
    pieces_[static_cast<std::size_t>(j)] = s;
}

int TextLines::Lines() const { return static_cast<int>(pieces_.size()); }

int TextLines::Count() const { return Lines() - (pieces_.back().empty() ? 1 : 0); }

std::string TextLines::Text() const {
    std::string text;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        // An empty last piece thus yields the closing CR LF.
        if (i > 0) text += kLineBreak;
        text += pieces_[i];
    }
    return text;
}

}  // namespace triangle
