// SPDX-License-Identifier: MIT
#include "app/web/page_text.h"

using emscripten::val;

namespace page_text {

std::string FromPage(const val& text) {
    static const val to_bytes = val::module_property("TextBytes");
    const val bytes = to_bytes(text);
    std::string program(bytes["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(program.size(),
                                      reinterpret_cast<unsigned char*>(program.data())))
        .call<void>("set", bytes);
    return program;
}

val ToPage(std::string_view text) {
    static const val to_text = val::module_property("BytesText");
    return to_text(val(emscripten::typed_memory_view(
        text.size(), reinterpret_cast<const unsigned char*>(text.data()))));
}

}  // namespace page_text
