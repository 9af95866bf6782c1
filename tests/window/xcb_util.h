// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace window_test {

// A reply or event from xcb, which the caller frees.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbOwned = std::unique_ptr<T, XcbFree>;

inline xcb_atom_t InternAtom(xcb_connection_t* connection, const std::string& name) {
    const XcbOwned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    if (!reply) throw std::runtime_error("cannot intern the atom " + name);
    return reply->atom;
}

}  // namespace window_test
