// SPDX-License-Identifier: MIT
// The program unpacked into a folder where someone has left libraries named as the system's
// that it uses: with Windows' order of search, native libraries before built-in ones, none of
// them may be loaded, and the program runs on the system's own.
#include <ole2.h>
#include <oleacc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/accessibility.h"
#include "app/win32/win32_text.h"
#include "tests/app/win32/accessible_testing.h"

namespace {

namespace fs = std::filesystem;
using accessible_testing::Com;
using accessible_testing::Self;
using accessible_testing::ShownFormOf;
using accessible_testing::Taken;
using namespace std::chrono_literals;

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// Libraries Windows loads from its own folder only, whatever lies beside a program (its
// KnownDLLs, in every version since XP). Wine does not copy that: under Wine's Windows order it
// would load a planted kernel32 for any program, so these are not planted here.
constexpr std::wstring_view kKnownLibraries[] = {L"kernel32.dll", L"user32.dll",   L"gdi32.dll",
                                                 L"ole32.dll",    L"oleaut32.dll", L"msvcrt.dll",
                                                 L"advapi32.dll", L"shell32.dll"};

// The libraries a program names in its import table.
std::vector<std::wstring> Imports(const fs::path& program) {
    const HMODULE image = LoadLibraryExW(program.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!image) return {};
    const auto* base = reinterpret_cast<const BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::wstring> names;
    for (const auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         directory.VirtualAddress && entry->Name; ++entry) {
        names.push_back(Lower(Widen(reinterpret_cast<const char*>(base + entry->Name))));
    }
    FreeLibrary(image);
    return names;
}

// The libraries Wine's overrides in this run look for as native ones first.
std::vector<std::wstring> NativeFirst() {
    std::wstring overrides(32767, L'\0');
    overrides.resize(GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides.data(),
                                             static_cast<DWORD>(overrides.size())));
    std::vector<std::wstring> names;
    std::wstring_view rest = overrides;
    while (!rest.empty()) {
        const std::wstring_view entry = rest.substr(0, rest.find(L';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::size_t equals = entry.find(L'=');
        if (equals == std::wstring_view::npos || entry.substr(equals + 1, 1) != L"n") continue;
        std::wstring_view list = entry.substr(0, equals);
        while (!list.empty()) {
            const std::wstring_view name = list.substr(0, list.find(L','));
            list.remove_prefix(std::min(list.size(), name.size() + 1));
            names.push_back(Lower(std::wstring(name)));
        }
    }
    return names;
}

TEST(PlantingTest, LibrariesLeftBesideTheProgramAreNotLoaded) {
    const fs::path folder =
        fs::temp_directory_path() / (L"planted-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path program = folder / L"varnek2009.exe";
    fs::copy_file(VARNEK2009_EXE, program);

    // What it imports that Windows would look for beside it, and what it loads as it runs:
    // Active Accessibility, once a reader asks.
    const std::vector<std::wstring> imports = Imports(program);
    ASSERT_FALSE(imports.empty()) << "no import table read from " << Narrow(program.wstring());
    std::vector<std::wstring> planted{L"oleacc.dll"};
    for (const std::wstring& library : imports) {
        if (std::find(std::begin(kKnownLibraries), std::end(kKnownLibraries), library) ==
                std::end(kKnownLibraries) &&
            library != planted.front()) {
            planted.push_back(library);
        }
    }
    // Wine's own order prefers its built-in libraries; Windows' looks in the program's folder
    // first. The run asks for Windows' order for every library planted here.
    const std::vector<std::wstring> native_first = NativeFirst();
    std::cout << "planted:";
    for (const std::wstring& library : planted) std::cout << " " << Narrow(library);
    std::cout << "\n";
    for (const std::wstring& library : planted) {
        fs::copy_file(PLANTED_LIBRARY, folder / library);
        const std::wstring name = library.substr(0, library.size() - 4);
        EXPECT_NE(std::find(native_first.begin(), native_first.end(), name), native_first.end())
            << Narrow(name) << " is not loaded native first in this run (WINEDLLOVERRIDES)";
    }

    std::wstring command_line = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &started));
    HWND form = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!form && std::chrono::steady_clock::now() < deadline &&
           WaitForSingleObject(started.hProcess, 20) == WAIT_TIMEOUT) {
        form = ShownFormOf(started.dwProcessId);
    }
    EXPECT_TRUE(form) << "the program's window did not appear";
    if (form) {
        // As a screen reader asks: the program loads Active Accessibility now, and answers.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        {
            Com<IAccessible> client;
            ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(form, static_cast<DWORD>(OBJID_CLIENT),
                                                             kIidAccessible, client.Out())));
            BSTR name = nullptr;
            ASSERT_TRUE(SUCCEEDED(client->get_accName(Self(), &name)));
            EXPECT_EQ(Taken(name), "VARNEK2009");
        }
        CoUninitialize();
        PostMessageW(form, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(started.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the program did not end when its window was closed";
        TerminateProcess(started.hProcess, 1);
        WaitForSingleObject(started.hProcess, 30000);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);

    for (const std::wstring& library : planted) {
        EXPECT_FALSE(fs::exists(folder / (library + L".loaded")))
            << "the program loaded the " << Narrow(library) << " left beside it";
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
