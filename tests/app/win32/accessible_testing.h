// SPDX-License-Identifier: MIT
#pragma once

#include <ole2.h>
#include <oleacc.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "app/win32/win32_text.h"

// What the tests read objects of Active Accessibility with.
namespace accessible_testing {

// One reference to a COM object.
template <typename T>
class Com {
  public:
    Com() = default;
    explicit Com(T* taken) : object_(taken) {}
    ~Com() { Reset(); }
    Com(Com&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Com& operator=(Com&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    T* operator->() const { return object_; }
    [[nodiscard]] T* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For a function that hands out a reference.
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&object_);
    }

  private:
    void Reset() {
        if (object_) std::exchange(object_, nullptr)->Release();
    }
    T* object_ = nullptr;
};

inline VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

inline std::string Taken(BSTR text) {
    if (!text) return "(none)";
    std::string narrow = Narrow(std::wstring_view(text, SysStringLen(text)));
    SysFreeString(text);
    return narrow;
}

inline long StateOf(IAccessible& object, VARIANT child) {
    VARIANT state{};
    if (FAILED(object.get_accState(child, &state))) return -1;
    const long value = state.vt == VT_I4 ? state.lVal : -1;
    VariantClear(&state);
    return value;
}

// The main window the program started as `process` shows, once it shows one.
inline HWND ShownFormOf(DWORD process) {
    struct Search {
        DWORD process;
        HWND found;
    } search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM search_address) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(search_address);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[16]{};
            GetClassNameW(window, name, 16);
            if (owner != search.process || std::wstring_view(name) != L"TForm1") return TRUE;
            if (!IsWindowVisible(window)) return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace accessible_testing
