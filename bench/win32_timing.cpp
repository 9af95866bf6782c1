// SPDX-License-Identifier: MIT
// The Windows program's figures, timed on its real window: the start command and the auto redraw
// with the start-up text and with 100,000 lines in the memo, and the emblem painting. Google
// Benchmark is not built for Windows here, so each case is timed by hand and its median kept.
// Prints the table rows these figures make; under Wine they carry no target, as Wine's controls
// are not Windows' own.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/stored_layout.h"
#include "app/win32/application.h"
#include "app/win32/win32_text.h"
#include "bench/report.h"
#include "emblem/paint_emblem.h"
#include "triangle/line_list.h"
#include "triangle/render_triangle.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = triangle::kMaxRows;
constexpr int kLargeMemoLines = 100'000;
constexpr int kIterations = 20;
constexpr int kPaintings = 500;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "win32_timing: %s\n", what.c_str());
    std::exit(1);
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

template <typename Step>
double Timed(Step step) {
    const auto start = Clock::now();
    step();
    return Seconds(Clock::now() - start);
}

// Handles what is pending, the repaint of what changed among it.
void ProcessMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) Application->HandleMessage(message);
}

std::string_view StartupText() { return app::kStoredLayout.controls[app::kMemo1].text; }

// The start-up text followed by short lines of digits, as earlier renderings or a user leave.
std::string StartupTextWithLines(int lines) {
    static const char* const kRowTexts[] = {"  1   4   6   4   1", "  1   5   10   10   5   1",
                                            "  1   6   15   20   15   6   1",
                                            "  1   7   21   35   35   21   7   1"};
    std::string text(StartupText());
    for (int i = 2; i < lines; ++i) text += std::string(kRowTexts[i % 4]) + "\r\n";
    return text;
}

// Counts the memo's repaints, so that a timed rendering is seen to include one.
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR paints) {
    if (message == WM_PAINT) ++*reinterpret_cast<int*>(paints);
    return DefSubclassProc(window, message, wparam, lparam);
}

// What a rendering of 62 rows changes in a long text that ends with a line break: it rewrites
// the first lines and adds empty lines at the end. Putting those back restores the text without
// setting it anew, which under Wine takes seconds for 100,000 lines.
class MemoSnapshot {
  public:
    explicit MemoSnapshot(HWND memo)
        : memo_(memo),
          length_(GetWindowTextLengthW(memo)),
          last_(triangle::kStartSpan - 1),
          head_(static_cast<std::size_t>(HeadEnd()) + 1, L'\0') {
        GetWindowTextW(memo, head_.data(), static_cast<int>(head_.size()));
        head_.pop_back();
    }

    void Restore() const {
        const int now = GetWindowTextLengthW(memo_);
        Replace(now - 2 * (kRows - 2), now, L"");
        Replace(0, HeadEnd(), head_);
        if (GetWindowTextLengthW(memo_) != length_) Fail("the memo was not put back as it was");
    }

  private:
    [[nodiscard]] int HeadEnd() const {
        const auto start = static_cast<int>(SendMessageW(memo_, EM_LINEINDEX, last_, 0));
        return start + static_cast<int>(SendMessageW(memo_, EM_LINELENGTH, start, 0));
    }
    void Replace(int start, int end, const std::wstring& text) const {
        SendMessageW(memo_, EM_SETSEL, start, end);
        SendMessageW(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    }

    HWND memo_;
    int length_;
    int last_;
    std::wstring head_;
};

// A rendering of one case: the memo put back as it was, the case prepared, then the step timed
// with the repaint that follows it.
double TimeRendering(TForm1& form, const std::wstring& text,
                     const std::function<void(TForm1&)>& prepare,
                     const std::function<void(TForm1&)>& act, const char* what) {
    SetWindowTextW(form.Memo1->Handle(), text.c_str());
    const bool long_text = form.Memo1->Lines().Lines() > triangle::kStartSpan;
    const std::optional<MemoSnapshot> snapshot =
        long_text ? std::optional<MemoSnapshot>(form.Memo1->Handle()) : std::nullopt;
    std::vector<double> times;
    for (int i = 0; i < kIterations; ++i) {
        if (i > 0 && snapshot) snapshot->Restore();
        if (i > 0 && !snapshot) SetWindowTextW(form.Memo1->Handle(), text.c_str());
        const int lines_before = form.Memo1->Lines().Lines();
        prepare(form);
        ProcessMessages();
        int paints = 0;
        SetWindowSubclass(form.Memo1->Handle(), CountPaints, 1,
                          reinterpret_cast<DWORD_PTR>(&paints));
        times.push_back(Timed([&] {
            act(form);
            ProcessMessages();
        }));
        RemoveWindowSubclass(form.Memo1->Handle(), CountPaints, 1);
        if (form.Memo1->Lines().Lines() != lines_before + kRows - 2 ||
            form.Memo1->Lines().Get(kRows - 1).size() != 996 || paints == 0) {
            Fail(std::string(what) + " did not render and repaint 62 rows");
        }
    }
    return bench::Median(times);
}

double StartCommand(TForm1& form, const std::wstring& text) {
    return TimeRendering(
        form, text, [](TForm1& f) { f.Edit1->Tag = kRows; },
        [](TForm1& f) { f.Button1Click(f.Button1->Handle()); }, "the start command");
}

// The keystroke that completes "62" after "6": one change, one auto redraw at 62 rows.
double AutoRedraw(TForm1& form, const std::wstring& text) {
    return TimeRendering(
        form, text,
        [](TForm1& f) {
            f.Button2->Tag = 0;
            f.Edit1->SetText("6");
            f.Button2->Tag = 1;
            SetFocus(f.Edit1->Handle());
            SendMessageW(f.Edit1->Handle(), EM_SETSEL, 1, 1);
        },
        [](TForm1& f) {
            SendMessageW(f.Edit1->Handle(), WM_CHAR, L'2', 1);
            if (f.Edit1->Text() != "62" || f.Edit1->Tag != kRows) {
                Fail("the keystroke did not make the row count 62");
            }
        },
        "the auto redraw");
}

double RenderOnLineList(int span) {
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        triangle::TextLines lines(StartupText());
        times.push_back(Timed([&] { triangle::RenderTriangle(lines, kRows, span); }));
    }
    return bench::Median(times);
}

double Paintings(const std::function<void()>& paint) {
    std::vector<double> times;
    for (int i = 0; i < kPaintings; ++i) {
        times.push_back(Timed(paint));
        ProcessMessages();
    }
    return bench::Median(times);
}

// Long lines: a line of the triangle's kind (digits three spaces apart) pasted into a text box
// of the program's and into a bare edit control of the same kind, then keys typed at its end.
// Each case runs in a process of its own, stopped at kLongLineLimit: a box that freezes shows
// as the limit.
constexpr double kLongLineLimit = 20;
constexpr int kLongLineKeys = 5;

// "5" and digits: Edit1 reads it as 5 and keeps it as it is.
std::wstring LongLine(std::size_t characters) {
    std::wstring line = L"5";
    static constexpr std::wstring_view kPattern = L"   1   5   10   10   5   1";
    while (line.size() < characters) line += kPattern;
    line.resize(characters);
    return line;
}

void PutOnClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) Fail("cannot open the clipboard");
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory) Fail("no memory for the clipboard's text");
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) Fail("cannot put the text on the clipboard");
    CloseClipboard();
}

// In the process of one case: pastes, types, and prints each time as it is taken.
int LongLineCase(std::wstring_view box, std::size_t characters) {
    TApplication application(GetModuleHandleW(nullptr));
    TForm1* form = nullptr;
    application.CreateForm(form);
    form->ShowFirst(app::ShowState::kNormal);
    HWND target = box == L"Edit1" ? form->Edit1->Handle() : form->Memo1->Handle();
    if (box == L"edit" || box == L"memo") {
        // A bare control of the same kind, with the same font and without a length limit, in
        // the place of the program's.
        const HWND own = box == L"edit" ? form->Edit1->Handle() : form->Memo1->Handle();
        RECT place{};
        GetWindowRect(own, &place);
        MapWindowPoints(HWND_DESKTOP, form->Handle(), reinterpret_cast<POINT*>(&place), 2);
        const auto style = static_cast<DWORD>(GetWindowLongW(own, GWL_STYLE));
        ShowWindow(own, SW_HIDE);
        target = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, form->Handle(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(target, WM_SETFONT, SendMessageW(own, WM_GETFONT, 0, 0), TRUE);
        SendMessageW(target, EM_SETLIMITTEXT, 0, 0);
    }
    ProcessMessages();
    PutOnClipboard(form->Handle(), LongLine(characters));
    SetFocus(target);
    SendMessageW(target, EM_SETSEL, 0, -1);
    ProcessMessages();
    const auto step = [&](const std::function<void()>& act) {
        return Timed([&] {
            act();
            ProcessMessages();
            UpdateWindow(target);
        });
    };
    std::printf("paste %.6f\n", step([&] { SendMessageW(target, WM_PASTE, 0, 0); }));
    std::fflush(stdout);
    if (static_cast<std::size_t>(GetWindowTextLengthW(target)) < characters) {
        Fail("the paste did not reach the box");
    }
    for (int i = 0; i < kLongLineKeys; ++i) {
        std::printf("key %.6f\n", step([&] {
                        SendMessageW(target, WM_KEYDOWN, VK_END, 1);
                        SendMessageW(target, WM_CHAR, L'0', 1);
                    }));
        std::fflush(stdout);
    }
    return 0;
}

struct LongLineFigures {
    double paste = kLongLineLimit;  // the limit, where it was stopped
    double key = kLongLineLimit;
};

// Runs one case in a process of its own, stopped at the limit, and reads what it printed.
LongLineFigures TimeLongLine(const std::wstring& box, std::size_t characters) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0)) Fail("cannot make a pipe");
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --long-line " + box + L" " + std::to_wstring(characters);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        Fail("cannot start a long-line case");
    }
    CloseHandle(write);
    if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(kLongLineLimit * 1000)) ==
        WAIT_TIMEOUT) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(read);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    LongLineFigures figures;
    std::vector<double> keys;
    std::size_t at = 0;
    for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        if (line.rfind("paste ", 0) == 0) figures.paste = std::atof(line.c_str() + 6);
        if (line.rfind("key ", 0) == 0) keys.push_back(std::atof(line.c_str() + 4));
    }
    // A key not answered within the limit counts as the limit.
    if (!keys.empty() && keys.size() < kLongLineKeys) keys.push_back(kLongLineLimit);
    if (!keys.empty()) figures.key = bench::Median(keys);
    return figures;
}

bench::Row Info(const char* figure, double value, const char* baseline, double baseline_value) {
    return {.figure = {figure, value},
            .baseline = {baseline, baseline_value},
            .unit = bench::Unit::kSeconds,
            .max_ratio = std::nullopt,
            .max_value = std::nullopt};
}

}  // namespace

std::vector<bench::Row> LongLineRows() {
    std::vector<bench::Row> rows;
    const struct {
        const wchar_t* box;
        const wchar_t* bare;
        const char* name;
        const char* bare_name;
    } boxes[] = {{L"Edit1", L"edit", "Edit1", "a bare edit control"},
                 {L"Memo1", L"memo", "Memo1", "a bare multi-line edit control"}};
    const struct {
        std::size_t characters;
        const char* name;
    } sizes[] = {
        {10'000, "10 kB"}, {100'000, "100 kB"}, {1'000'000, "1 MB"}, {10'000'000, "10 MB"}};
    const auto labelled = [](std::string label, double value) {
        return value >= kLongLineLimit ? label + " (stopped at the limit)" : label;
    };
    for (const auto& box : boxes) {
        for (const auto& size : sizes) {
            const LongLineFigures own = TimeLongLine(box.box, size.characters);
            const LongLineFigures bare = TimeLongLine(box.bare, size.characters);
            const std::string line = std::string(size.name) + " on one line";
            rows.push_back(
                Info(labelled("Wine: paste of " + line + " into " + box.name, own.paste).c_str(),
                     own.paste,
                     labelled(std::string("the same into ") + box.bare_name, bare.paste).c_str(),
                     bare.paste));
            rows.push_back(Info(
                labelled("Wine: a key after " + line + " in " + box.name, own.key).c_str(), own.key,
                labelled(std::string("the same in ") + box.bare_name, bare.key).c_str(), bare.key));
        }
    }
    return rows;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring_view(argv[1]) == L"--long-line") {
        return LongLineCase(argv[2], static_cast<std::size_t>(std::wcstoull(argv[3], nullptr, 10)));
    }
    TApplication application(GetModuleHandleW(nullptr));
    TForm1* form = nullptr;
    application.CreateForm(form);
    form->ShowFirst(app::ShowState::kNormal);
    ProcessMessages();

    const std::wstring startup = Widen(StartupText());
    const std::wstring large = Widen(StartupTextWithLines(kLargeMemoLines));
    const double start_startup = StartCommand(*form, startup);
    const double start_large = StartCommand(*form, large);
    const double auto_startup = AutoRedraw(*form, startup);
    const double auto_large = AutoRedraw(*form, large);
    const double render_start = RenderOnLineList(triangle::kStartSpan);
    const double render_auto = RenderOnLineList(triangle::kAutoSpan);

    const double emblem = Paintings([form] {
        int width = 0;
        int height = 0;
        bool resize = true;
        form->FormCanResize(form->Handle(), width, height, resize);
    });
    if (!form->Image1->Picture()) Fail("the emblem was not painted");
    // Copying the finished pixels onto a surface of the picture's size: no painting can do less.
    DibSurface floor(emblem::kPictureWidth, emblem::kPictureHeight);
    const emblem::Picture& picture = emblem::EmblemPicture();
    const double copy = Paintings([&] {
        for (int y = 0; y < emblem::kPictureHeight; ++y) {
            floor.WriteRow(
                y, std::span(picture).subspan(static_cast<std::size_t>(y * emblem::kPictureWidth),
                                              emblem::kPictureWidth));
        }
    });

    std::vector<bench::Row> rows{
        Info("Wine: start command N=62, start-up text", start_startup,
             "Wine: RenderTriangle(62, 200), line list", render_start),
        Info("Wine: start command N=62, 100,000 lines", start_large,
             "Wine: start command, start-up text", start_startup),
        Info("Wine: auto redraw N=62, start-up text", auto_startup,
             "Wine: RenderTriangle(62, 62), line list", render_auto),
        Info("Wine: auto redraw N=62, 100,000 lines", auto_large,
             "Wine: auto redraw, start-up text", auto_startup),
        Info("Wine: emblem painting (FormCanResize), median", emblem, "Wine: copy of 105x89 pixels",
             copy),
    };
    for (bench::Row& row : LongLineRows()) rows.push_back(std::move(row));
    bench::PrintRows(rows);
    return 0;
}
