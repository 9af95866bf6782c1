// SPDX-License-Identifier: MIT
// The rendering against its floor, the start command and the auto redraw on the real widget,
// and the emblem painting. Prints the table rows these figures make after the benchmarks' own
// report, which goes to standard error.

#include <benchmark/benchmark.h>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/stored_layout.h"
#include "bench/offscreen_form.h"
#include "bench/report.h"
#include "bench/triangle_floor.h"
#include "emblem/paint_emblem.h"
#include "triangle/line_list.h"
#include "triangle/render_triangle.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

constexpr int kRows = triangle::kMaxRows;
constexpr int kLargeMemoLines = 100'000;
constexpr int kWidgetIterations = 20;
constexpr int kRepetitions = 10;
constexpr int kPaintings = 500;

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "figures_bench: " << what << '\n';
    std::abort();
}

std::string_view StartupText() { return app::kStoredLayout.controls[app::kMemo1].text; }

// --- The rendering on the core line list, and its floor.

void RenderTriangleOnLineList(benchmark::State& state) {
    for (auto _ : state) {
        triangle::TextLines lines(StartupText());
        triangle::RenderTriangle(lines, kRows, triangle::kStartSpan);
        benchmark::DoNotOptimize(lines);
    }
}

void TriangleFloor(benchmark::State& state) {
    std::string buffer(bench::kTriangleTextCapacity, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::WriteTriangleText(kRows, buffer.data()));
        benchmark::ClobberMemory();
    }
}

// A floor that wrote less than the rendering would flatter it.
void CheckFloor() {
    triangle::TextLines lines(StartupText());
    triangle::RenderTriangle(lines, kRows, triangle::kStartSpan);
    std::string buffer(bench::kTriangleTextCapacity, '\0');
    const std::size_t length = bench::WriteTriangleText(kRows, buffer.data());
    if (std::string_view(buffer.data(), length) != lines.Text()) {
        Fail("the floor's text differs from the rendering's");
    }
}

// --- The real widget.

class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

enum class Memo { kStartupText, kLargeText };

// One shown window per size of text box, kept across repetitions; every iteration puts the
// text box back as the case says before it is timed again.
struct Fixture {
    std::unique_ptr<TForm1> form;
    QString text;
    std::optional<bench::MemoSnapshot> snapshot;
    bool restore_checked = false;

    void Restore() {
        snapshot->Restore(*form->Memo1);
        if (restore_checked) return;
        if (form->Memo1->toPlainText() != text) Fail("the text box was not put back as it was");
        restore_checked = true;
    }
};

// Emptied before the application object goes.
std::map<Memo, Fixture>& Fixtures() {
    static std::map<Memo, Fixture> fixtures;
    return fixtures;
}

Fixture& FixtureFor(Memo memo) {
    Fixture& fixture = Fixtures()[memo];
    if (fixture.form) return fixture;
    fixture.form = bench::ShowForm();
    if (memo == Memo::kLargeText) {
        fixture.form->Memo1->setPlainText(bench::StartupTextWithLines(kLargeMemoLines));
        bench::ProcessEvents();
    }
    fixture.text = fixture.form->Memo1->toPlainText();
    fixture.snapshot.emplace(*fixture.form->Memo1);
    return fixture;
}

// Checks, the first time a case runs, that the timed step did what the case says: the rows
// went into the text box, and the text box was repainted inside the timed region.
void CheckRendered(const Fixture& fixture, const PaintCounter& counter, const char* what) {
    const TMemo& memo = *fixture.form->Memo1;
    const QTextDocument* document = memo.document();
    const bool added = document->blockCount() == fixture.snapshot->Blocks() + kRows - 2;
    const QString last_row = document->findBlockByNumber(kRows - 1).text();
    if (!added || last_row.size() != 996 || counter.paints == 0) {
        Fail(std::string(what) + " did not render and repaint 62 rows");
    }
}

template <typename Prepare, typename Act>
void TimeOnWidget(benchmark::State& state, Memo memo, const char* what, Prepare prepare, Act act) {
    Fixture& fixture = FixtureFor(memo);
    static std::map<std::pair<std::string, Memo>, bool> checked;
    bool& done = checked[{what, memo}];
    for (auto _ : state) {
        fixture.Restore();
        prepare(*fixture.form);
        bench::ProcessEvents();

        PaintCounter counter;
        if (!done) fixture.form->Memo1->viewport()->installEventFilter(&counter);
        const auto start = Clock::now();
        act(*fixture.form);
        bench::ProcessEvents();  // the repaint is part of what the user waits for
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
        if (!done) {
            fixture.form->Memo1->viewport()->removeEventFilter(&counter);
            CheckRendered(fixture, counter, what);
            done = true;
        }
    }
    fixture.Restore();
}

void StartCommand(benchmark::State& state, Memo memo) {
    TimeOnWidget(
        state, memo, "the start command", [](TForm1& form) { form.Edit1->Tag = kRows; },
        [](TForm1& form) { form.Button1Click(form.Button1); });
}

// The keystroke that completes "62" after "6": one change, one auto redraw at 62 rows (a text
// worth more is corrected and redraws twice).
void AutoRedraw(benchmark::State& state, Memo memo) {
    TimeOnWidget(
        state, memo, "the auto redraw",
        [](TForm1& form) {
            form.Button2->Tag = 0;
            form.Edit1->setText(QStringLiteral("6"));
            form.Button2->Tag = 1;
        },
        [](TForm1& form) {
            QTest::keyClick(form.Edit1, Qt::Key_2);
            if (form.Edit1->text() != QLatin1String("62") || form.Edit1->Tag != kRows) {
                Fail("the keystroke did not make the row count 62");
            }
        });
}

// --- The emblem: each painting is timed on its own and the median kept, as a border drag is a
// run of single paintings, each followed by the window's repaint.

template <typename Paint>
void TimePaintings(benchmark::State& state, Paint paint) {
    std::vector<double> times;
    times.reserve(kPaintings);
    for (auto _ : state) {
        const auto start = Clock::now();
        paint();
        const auto stop = Clock::now();
        state.SetIterationTime(Seconds(stop - start));
        times.push_back(Seconds(stop - start));
        bench::ProcessEvents();
    }
    state.counters["median_s"] = bench::Median(times);
}

void EmblemPainting(benchmark::State& state) {
    TForm1& form = *FixtureFor(Memo::kStartupText).form;
    TimePaintings(state, [&form] {
        int width = form.frameGeometry().width();
        int height = form.frameGeometry().height();
        bool resize = true;
        form.FormCanResize(&form, width, height, resize);
    });
    if (!form.Image1->HasPicture()) Fail("the emblem was not painted");
}

// Copying the finished pixels onto a surface of the picture's size: no painting can do less.
void EmblemFloor(benchmark::State& state) {
    const emblem::Picture& picture = emblem::EmblemPicture();
    std::vector<QRgb> pixels(picture.begin(), picture.end());
    QImage image(emblem::kPictureWidth, emblem::kPictureHeight, QImage::Format_RGB32);
    const std::size_t row_bytes = sizeof(QRgb) * emblem::kPictureWidth;
    TimePaintings(state, [&] {
        for (int y = 0; y < emblem::kPictureHeight; ++y) {
            std::memcpy(image.scanLine(y),
                        &pixels[static_cast<std::size_t>(y) * emblem::kPictureWidth], row_bytes);
        }
        benchmark::DoNotOptimize(image.constBits());
    });
}

// --- The report.

class Collector final : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const auto median = run.counters.find("median_s");
            medians_[run.run_name.function_name] =
                median != run.counters.end()
                    ? median->second.value
                    : run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    [[nodiscard]] std::vector<bench::Row> Rows() const {
        std::vector<bench::Row> rows;
        const auto add = [&](const char* figure, const char* figure_label, const char* baseline,
                             const char* baseline_label, std::optional<double> max_ratio,
                             std::optional<double> max_value) {
            const auto f = medians_.find(figure);
            const auto b = medians_.find(baseline);
            if (f == medians_.end() || b == medians_.end()) return;
            rows.push_back({.figure = {figure_label, f->second},
                            .baseline = {baseline_label, b->second},
                            .unit = bench::Unit::kSeconds,
                            .max_ratio = max_ratio,
                            .max_value = max_value});
        };
        const char* const render = "RenderTriangle(62, 200), line list";
        add("render", render, "floor", "floor: the same text into a buffer", 3.0, std::nullopt);
        add("start/startup", "start command N=62, start-up text", "render", render, std::nullopt,
            5e-3);
        add("start/large", "start command N=62, 100,000 lines", "start/startup",
            "start command, start-up text", 1.5, std::nullopt);
        add("auto/startup", "auto redraw N=62, start-up text", "render", render, std::nullopt,
            5e-3);
        add("auto/large", "auto redraw N=62, 100,000 lines", "auto/startup",
            "auto redraw, start-up text", 1.5, std::nullopt);
        add("emblem", "emblem painting (FormCanResize), median", "emblem floor",
            "floor: copy of 105x89 pixels", std::nullopt, 50e-6);
        return rows;
    }

  private:
    std::map<std::string, double> medians_;
};

void Register() {
    const auto repeat = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    };
    repeat(benchmark::RegisterBenchmark("render", RenderTriangleOnLineList)->MinTime(0.05));
    repeat(benchmark::RegisterBenchmark("floor", TriangleFloor)->MinTime(0.05));
    for (const auto& [name, memo] :
         {std::pair{"startup", Memo::kStartupText}, std::pair{"large", Memo::kLargeText}}) {
        repeat(
            benchmark::RegisterBenchmark((std::string("start/") + name).c_str(), StartCommand, memo)
                ->UseManualTime()
                ->Iterations(kWidgetIterations)
                ->Unit(benchmark::kMillisecond));
        repeat(benchmark::RegisterBenchmark((std::string("auto/") + name).c_str(), AutoRedraw, memo)
                   ->UseManualTime()
                   ->Iterations(kWidgetIterations)
                   ->Unit(benchmark::kMillisecond));
    }
    repeat(benchmark::RegisterBenchmark("emblem", EmblemPainting)
               ->UseManualTime()
               ->Iterations(kPaintings)
               ->Unit(benchmark::kMicrosecond));
    repeat(benchmark::RegisterBenchmark("emblem floor", EmblemFloor)
               ->UseManualTime()
               ->Iterations(kPaintings)
               ->Unit(benchmark::kMicrosecond));
}

}  // namespace

int main(int argc, char** argv) {
    const bench::OffscreenApplication application(argv[0]);
    CheckFloor();
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    Fixtures().clear();
    bench::PrintRows(collector.Rows());
    return 0;
}
