// SPDX-License-Identifier: MIT
#pragma once

#include <emscripten/val.h>

#include <string>
#include <string_view>

// Text between the page and the program. The page's strings are UTF-16 and may hold lone
// surrogates; the program's are WTF-8, UTF-8 in which a lone surrogate takes the three bytes
// UTF-8's rule gives any unit of its range, so that a text comes back unit for unit as it went.
// emscripten's own conversions of a std::string, both ways, copy it into memory they allocate
// without looking at what the allocation gave, and write through a null pointer once the memory
// has run out. So a text is allocated here, where running out throws, and once the window is
// built the page is handed views of the program's memory or literals (`val("...")`), no
// std::string.
namespace page_text {

// The page's string `text` as the program's.
[[nodiscard]] std::string FromPage(const emscripten::val& text);

// The program's `text` as a string of the page's.
[[nodiscard]] emscripten::val ToPage(std::string_view text);

}  // namespace page_text
