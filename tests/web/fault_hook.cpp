// SPDX-License-Identifier: MIT
// For the tests of the error box: a handler that fails, run through the page's own guard, and the
// page's memory taken up from outside, as other code in the page could take it.
#include <emscripten/bind.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/web/form1.h"

namespace {

void RaiseInHandler(const std::string& message) {
    Form1->Guarded([&] {
        if (message.empty()) throw 42;
        throw std::runtime_error(message);
    });
}

void* taken = nullptr;

// The largest block the memory, grown to its limit, can give.
std::size_t Largest() {
    std::size_t low = 0;
    std::size_t high = std::size_t{1} << 31;
    while (high - low > 4096) {
        const std::size_t size = low + (high - low) / 2;
        // Held where the compiler must keep it, or it takes the allocation as done and drops it.
        void* volatile block = std::malloc(size);
        if (block != nullptr) {
            std::free(block);
            low = size;
        } else {
            high = size;
        }
    }
    return low;
}

void GiveBackMemory() {
    std::free(taken);
    taken = nullptr;
}

// Takes the page's memory, grown to its limit, but for `left` bytes at its top, in one piece.
void TakeMemory(double left) {
    GiveBackMemory();
    const std::size_t largest = Largest();
    const auto kept = static_cast<std::size_t>(left);
    if (largest > kept) taken = std::malloc(largest - kept);
}

}  // namespace

EMSCRIPTEN_BINDINGS(fault) {
    emscripten::function("RaiseInHandler", &RaiseInHandler);
    emscripten::function("TakeMemory", &TakeMemory);
    emscripten::function("GiveBackMemory", &GiveBackMemory);
}
