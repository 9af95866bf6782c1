// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "app/error_text.h"

namespace app {

// Runs `handler` as the event loop runs a handler: an error that escapes it is handed to `show`
// with what the error box says of it, and the loop goes on.
template <typename Handler, typename Show>
void RunGuarded(Handler handler, Show show) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // Said without taking any of the memory that has run out.
        show(kOutOfMemoryText);
    } catch (const std::exception& error) {
        show(std::string_view(ErrorText(error)));
    } catch (...) {
        show(kUnknownErrorText);
    }
}

}  // namespace app
