// SPDX-License-Identifier: MIT
// 50 MB pasted into the edit box and into the text box, each against the same paste into a bare
// box of the same kind: the peak memory the paste adds, how long it takes, the processor time
// of the 10 s after it, and the first keystroke after it. Of the edit boxes also the first undo,
// the slowest of a round of keys after it, and the slowest of a screen reader's questions.
//
// Each case runs in a process of its own, for a peak of its own, under a limit of 3 GiB on its
// address space: a paste that would take more fails there instead of taking the machine's
// memory. Qt then goes on without what it could not allocate (glyphs, mostly), so a figure near
// the limit is a floor, not the peak.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bench/offscreen_form.h"
#include "bench/report.h"
#include "bench/resident_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr qsizetype kPasteChars = 50'000'000;
constexpr rlim_t kAddressSpace = rlim_t{3} << 30;
constexpr int kIdleMs = 10'000;
constexpr double kMiB = 1024.0 * 1024.0;

// The edit box's text: read as 5 and kept as it is, so the whole text stays in the box.
QString EditText() {
    QString text(kPasteChars, QChar('a'));
    text[0] = QChar('5');
    return text;
}

// The text box's: lines of 79 letters.
QString MemoText() {
    QString line(79, QChar('x'));
    line += QChar('\n');
    QString text;
    text.reserve(kPasteChars);
    while (text.size() + line.size() <= kPasteChars) text += line;
    return text;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

struct Measured {
    double peak = 0;    // bytes above the resident set before the paste
    double paste = 0;   // seconds, the repaint after it included
    double idle = 0;    // processor seconds in the 10 s after
    double key = 0;     // seconds for the first keystroke and its repaint
    double undo = 0;    // seconds for the first undo, which takes that key back
    double keys = 0;    // seconds for the slowest of a round of keys, each with its repaint
    double reader = 0;  // seconds for the slowest of a screen reader's questions
};

// Times `act` with the repaint it asks for.
template <typename Act>
double Timed(QWidget& window, Act act) {
    const auto start = Clock::now();
    act();
    window.repaint();
    bench::ProcessEvents();
    return Seconds(Clock::now() - start);
}

// What a screen reader asks of a line as its user moves through it: the character, the word and
// the line at the caret and in the middle, the text around them, the count, the caret.
double SlowestQuestion(QWidget& box) {
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(&box)->textInterface();
    const int size = reader->characterCount();

    double slowest = 0;
    for (const int offset : {size - 1, size / 2}) {
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            int start = 0;
            int end = 0;
            const auto asked = [&](auto question) {
                const auto begun = Clock::now();
                const QString said = (reader->*question)(offset, type, &start, &end);
                slowest = std::max(slowest, Seconds(Clock::now() - begun));
                return said.size();
            };
            asked(&QAccessibleTextInterface::textAtOffset);
            asked(&QAccessibleTextInterface::textBeforeOffset);
            asked(&QAccessibleTextInterface::textAfterOffset);
        }
        const auto begun = Clock::now();
        static_cast<void>(reader->text(offset - 40, offset + 40));
        static_cast<void>(reader->characterCount() + reader->cursorPosition());
        slowest = std::max(slowest, Seconds(Clock::now() - begun));
    }
    // Asked of a text that was not the paste, the answers say nothing.
    if (size < kPasteChars) std::exit(4);
    return slowest;
}

// Pastes with Ctrl+V at the end of `box`'s text and measures; `window` is shown already. A box
// of `many_keys` is timed at a round of keys after the first, the others at one.
Measured PasteInto(QWidget& window, QWidget& box, const QString& text, bool line_edit,
                   bool many_keys) {
    QApplication::clipboard()->setText(text);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    bench::ProcessEvents();
    Measured measured;
    const double before = double(bench::ResidentBytes());
    const auto start = Clock::now();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    window.repaint();
    bench::ProcessEvents();
    measured.paste = Seconds(Clock::now() - start);
    measured.peak = PeakBytes() - before;

    const double processor = ProcessorSeconds();
    QTest::qWait(kIdleMs);
    measured.idle = ProcessorSeconds() - processor;

    measured.key = Timed(window, [&] { QTest::keyClick(&box, Qt::Key_B); });
    if (!line_edit) return measured;
    measured.undo = Timed(window, [&] { QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier); });
    // Away from the number at its start, which the program would correct.
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> round = {
        {Qt::Key_C, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_D, {}},
        {Qt::Key_Home, Qt::ShiftModifier},
        {Qt::Key_End, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_Right, Qt::ControlModifier},  // over the word of 50 million letters
        {Qt::Key_Delete, {}},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_End, {}},
        {Qt::Key_Z, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : round) {
        measured.keys =
            std::max(measured.keys, Timed(window, [&, key = key, modifiers = modifiers] {
                         QTest::keyClick(&box, key, modifiers);
                     }));
        if (!many_keys) break;
    }
    measured.reader = SlowestQuestion(box);
    return measured;
}

// A plain window of the program's size with one box of the kind at the place the program has
// it, as Qt makes it; the line edit without Qt's cut at 32767 characters, or it could not hold
// the text.
template <typename Box>
Measured PasteIntoBare(const QString& text, QRect where, bool line_edit) {
    QWidget window;
    window.resize(696, 480);
    auto* box = new Box(&window);
    box->setGeometry(where);
    if constexpr (std::is_same_v<Box, QLineEdit>)
        box->setMaxLength(std::numeric_limits<int>::max());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::exit(3);
    QApplication::setActiveWindow(&window);
    return PasteInto(window, *box, text, line_edit, false);
}

Measured RunCase(std::string_view name) {
    const std::unique_ptr<TForm1> form = bench::ShowForm();
    QApplication::setActiveWindow(form.get());
    const QRect edit = form->Edit1->geometry();
    const QRect memo = form->Memo1->geometry();
    if (name == "edit") return PasteInto(*form, *form->Edit1, EditText(), true, true);
    if (name == "memo") return PasteInto(*form, *form->Memo1, MemoText(), false, false);
    form->hide();
    if (name == "bare-edit") return PasteIntoBare<QLineEdit>(EditText(), edit, true);
    return PasteIntoBare<QPlainTextEdit>(MemoText(), memo, false);
}

// Runs a case in a child process of its own; nothing when it failed, as it does where the
// paste needs more than the limit.
std::optional<Measured> InChild(char* program, const char* name) {
    std::fflush(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const rlimit limit{kAddressSpace, kAddressSpace};
        setrlimit(RLIMIT_AS, &limit);
        // An error box that nobody closes, should the memory run out on the way, ends it.
        alarm(300);
        dup2(fds[1], STDOUT_FILENO);
        // Qt says so for every glyph it has no memory for: thousands of lines.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execl(program, program, "--case", name, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Measured measured;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &measured.peak, &measured.paste,
                    &measured.idle, &measured.key, &measured.undo, &measured.keys,
                    &measured.reader) != 7) {
        std::cerr << "paste_bench: the case " << name << " failed (status " << status << ")\n";
        return std::nullopt;
    }
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--case") {
        const bench::OffscreenApplication application(argv[0]);
        const Measured m = RunCase(argv[2]);
        std::printf("%.0f %.6f %.6f %.6f %.6f %.6f %.6f\n", m.peak, m.paste, m.idle, m.key, m.undo,
                    m.keys, m.reader);
        return 0;
    }
    std::vector<bench::Row> rows;
    for (const auto& [box, name, bare_name] :
         {std::tuple{"edit", "Edit1", "a bare line edit"},
          std::tuple{"memo", "Memo1", "a bare plain text edit"}}) {
        const std::string bare_case = std::string("bare-") + box;
        const std::optional<Measured> program = InChild(argv[0], box);
        const std::optional<Measured> bare = InChild(argv[0], bare_case.c_str());
        // A case that ran out of its address space peaked at the limit at least.
        const Measured failed{double(kAddressSpace), 0, 0, 0, 0, 0, 0};
        const Measured p = program.value_or(failed);
        const Measured b = bare.value_or(failed);
        const std::string of = std::string("50 MB pasted into ") + name + ", ";
        const std::string into = std::string("the same into ") + bare_name;
        rows.push_back({{of + "peak memory added", p.peak},
                        {into, b.peak},
                        bench::Unit::kBytes,
                        std::nullopt,
                        1024 * kMiB});
        rows.push_back({{of + "the paste", p.paste},
                        {into, b.paste},
                        bench::Unit::kSeconds,
                        std::nullopt,
                        std::nullopt});
        // A caret blinking in a box that holds the paste costs the bare box 40-100 ms in those
        // 10 s, as the machine is loaded; a box that keeps working on its text costs seconds.
        rows.push_back({{of + "processor in the 10 s after", p.idle},
                        {into, b.idle},
                        bench::Unit::kSeconds,
                        std::nullopt,
                        0.25});
        rows.push_back({{of + "the first keystroke after", p.key},
                        {into, b.key},
                        bench::Unit::kSeconds,
                        std::nullopt,
                        0.1});
        if (std::string_view(box) != "edit") continue;
        rows.push_back({{of + "the first undo, of that key", p.undo},
                        {into, b.undo},
                        bench::Unit::kSeconds,
                        std::nullopt,
                        0.1});
        // The bare box takes seconds a key: it is timed at the round's first key only.
        rows.push_back({{of + "the slowest of 12 keys after", p.keys},
                        {into + ", its first key", b.keys},
                        bench::Unit::kSeconds,
                        std::nullopt,
                        0.1});
        rows.push_back({{of + "a screen reader's slowest question", p.reader},
                        {into, b.reader},
                        bench::Unit::kSeconds,
                        std::nullopt,
                        0.1});
    }

    bench::PrintRows(rows);
    return 0;
}
