// SPDX-License-Identifier: MIT
#include "app/form_handlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/batched_lines.h"
#include "emblem/paint_emblem.h"
#include "tests/support/allocation_limit.h"
#include "tests/support/memo_batches.h"
#include "triangle/line_list.h"
#include "triangle/render_triangle.h"

namespace app {
namespace {

// An edit box that raises its change event synchronously on every real change, as both
// toolkits' boxes do.
class FakeEdit final : public EditBox {
  public:
    std::function<void()> on_change;
    int changes = 0;

    [[nodiscard]] std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        if (text == text_) return;
        Type(std::string(text));
    }
    // A change made by the user: the text replaced, then the event.
    void Type(std::string text) {
        text_ = std::move(text);
        ++changes;
        if (on_change) on_change();
    }

  private:
    std::string text_ = "2";
};

class FakeButton final : public Button {};

// The memo's lines over a plain text, counting the batches a rendering opens: each is one
// repaint on screen.
class FakeMemo final : public MemoLines {
  public:
    void Add(std::string_view s) override { Touch(), lines_.Add(s); }
    [[nodiscard]] std::string Get(int j) const override { return lines_.Get(j); }
    void Put(int j, std::string_view s) override { Touch(), lines_.Put(j, s); }
    [[nodiscard]] int Lines() const override { return lines_.Lines(); }
    void BeginUpdate() override {
        if (depth_++ == 0) ++batches;
    }
    void EndUpdate() override { --depth_; }

    [[nodiscard]] std::string Text() const { return lines_.Text(); }
    int batches = 0;
    bool edited_outside_a_batch = false;

  private:
    void Touch() {
        if (depth_ == 0) edited_outside_a_batch = true;
    }
    triangle::TextLines lines_{"      1\r\n  1  2  1\r\n"};
    int depth_ = 0;
};

class FakePicture final : public PictureControl {
  public:
    FakePicture(int width, int height) : width_(width), height_(height) {}
    emblem::PixelSurface& Canvas() override {
        if (!surface_) surface_.emplace(width_, height_);
        return *surface_;
    }
    void Changed() override { ++changes; }

    std::optional<emblem::BufferSurface> surface_;
    int changes = 0;

  private:
    int width_;
    int height_;
};

class FormHandlersTest : public testing::Test {
  protected:
    FormHandlersTest() {
        edit_.Tag = 2;
        edit_.on_change = [this] {
            ++edit_runs_;
            handlers_.Edit1Change();
        };
    }

    FakeEdit edit_;
    FakeButton button2_;
    FakeMemo memo_;
    FakePicture picture_{105, 89};
    FormHandlers handlers_{edit_, button2_, memo_, picture_};
    int edit_runs_ = 0;
};

struct Change {
    const char* typed;
    int rows;
    const char* afterwards;
    int auto_renderings;  // a corrected text runs the handler again inside its own write-back
};

class EditChangeTest : public FormHandlersTest, public testing::WithParamInterface<Change> {};

TEST_P(EditChangeTest, StoresTheRowCountCorrectsTheTextAndRedrawsInAutoMode) {
    const Change& change = GetParam();
    for (const bool auto_mode : {false, true}) {
        SCOPED_TRACE(auto_mode ? "auto mode on" : "auto mode off");
        edit_.Type("");  // away from the case, so that typing it is a change
        button2_.Tag = auto_mode ? 1 : 0;
        const std::string before = memo_.Text();
        memo_.batches = 0;
        edit_runs_ = 0;

        edit_.Type(change.typed);
        EXPECT_EQ(edit_.Tag, change.rows);
        EXPECT_EQ(edit_.Text(), change.afterwards);
        EXPECT_EQ(edit_runs_, change.auto_renderings);
        EXPECT_EQ(memo_.batches, auto_mode ? change.auto_renderings : 0);
        if (!auto_mode) {
            EXPECT_EQ(memo_.Text(), before);
        }
    }
    EXPECT_FALSE(memo_.edited_outside_a_batch);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditChangeTest,
                         testing::Values(Change{"0", 2, "2", 2}, Change{"-3", 2, "2", 2},
                                         Change{"\t5", 2, "2", 2}, Change{"$3E", 62, "62", 2},
                                         Change{"100", 62, "62", 2}, Change{"", 2, "", 1},
                                         Change{"1", 2, "1", 1}, Change{"2", 2, "2", 1},
                                         Change{"7", 7, "7", 1}, Change{"62", 62, "62", 1},
                                         Change{"12abc", 12, "12abc", 1}));

TEST_F(FormHandlersTest, AutoRedrawDrawsTheStoredRowCountWithItsSpan) {
    button2_.Tag = 1;
    edit_.Type("3");
    EXPECT_EQ(memo_.Text(), "          1\r\n     1   2   1\r\n  1   3   3   1\r\n ");
}

TEST_F(FormHandlersTest, StartCommandDrawsTheStoredRowCountNotTheText) {
    edit_.Type("3");
    edit_.Type("");  // the row count stays 2 with an empty box
    memo_.batches = 0;
    handlers_.Button1Click();
    EXPECT_EQ(memo_.Text(), "      1\r\n 1   2   1\r\n ");
    EXPECT_EQ(memo_.batches, 1);

    edit_.Type("4");
    handlers_.Button1Click();
    EXPECT_EQ(
        memo_.Text(),
        "              1\r\n         1   2   1\r\n      1   3   3   1\r\n  1   4   6   4   1\r\n ");
    EXPECT_FALSE(memo_.edited_outside_a_batch);
}

TEST_F(FormHandlersTest, AutoModeButtonFlipsTheFlagAndDrawsNothing) {
    const std::string before = memo_.Text();
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 0}, {5, 0}, {-1, 0}}) {
        button2_.Tag = from;
        handlers_.Button2Click();
        EXPECT_EQ(button2_.Tag, to) << "from " << from;
    }
    EXPECT_EQ(memo_.Text(), before);
    EXPECT_EQ(memo_.batches, 0);
    // Only exactly 1 is auto mode.
    button2_.Tag = 2;
    edit_.Type("5");
    EXPECT_EQ(memo_.batches, 0);
}

TEST_F(FormHandlersTest, SizeChangePaintsTheEmblemAndTakesTheProposedSize) {
    int width = 700;
    int height = 500;
    bool resize = true;
    handlers_.FormCanResize(width, height, resize);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 500);
    EXPECT_TRUE(resize);
    EXPECT_EQ(picture_.changes, 1);
    ASSERT_TRUE(picture_.surface_);
    emblem::BufferSurface painted(105, 89);
    emblem::PaintEmblem(painted);
    for (int y = 0; y < 89; ++y) {
        for (int x = 0; x < 105; ++x) {
            ASSERT_EQ(picture_.surface_->Read(x, y), painted.Read(x, y)) << x << "," << y;
        }
    }
}

// A memo's text as a store of lines; an edit that runs out of memory leaves it as it was.
class TextStore final : public LineStore {
  public:
    explicit TextStore(std::string_view text) : lines_(Split(text)) {}

    [[nodiscard]] int LineCount() const override { return static_cast<int>(lines_.size()); }
    [[nodiscard]] std::string Line(int j) const override {
        return lines_[static_cast<std::size_t>(j)];
    }
    void Replace(int first, int count, std::string_view text) override {
        std::vector<std::string> now(lines_.begin(), lines_.begin() + first);
        for (std::string& line : Split(text)) now.push_back(std::move(line));
        now.insert(now.end(), lines_.begin() + first + count, lines_.end());
        lines_.swap(now);
    }
    void Append(std::string_view text) override {
        std::vector<std::string> now = Split(lines_.back() + std::string(text));
        now.insert(now.begin(), lines_.begin(), lines_.end() - 1);
        lines_.swap(now);
    }

    [[nodiscard]] std::string Text() const {
        std::string text;
        for (std::size_t j = 0; j < lines_.size(); ++j) text += (j > 0 ? "\r\n" : "") + lines_[j];
        return text;
    }

  private:
    static std::vector<std::string> Split(std::string_view text) {
        const triangle::TextLines lines(text);
        std::vector<std::string> split;
        for (int j = 0; j < lines.Lines(); ++j) split.push_back(lines.Get(j));
        return split;
    }

    std::vector<std::string> lines_;
};

std::string Shown(const triangle::LineList& lines) {
    std::string text;
    for (int j = 0; j < lines.Lines(); ++j) text += (j > 0 ? "\r\n" : "") + lines.Get(j);
    return text;
}

// Memory may run out at any allocation of a start command over batched lines (the Windows
// program's memo and the page's): whatever the command did before stays, and is what the memo's
// lines read; the lines below the span keep what they held, and the next command draws from the
// text the memo was left with as the rules say.
TEST(StartCommandOutOfMemory, LeavesTheMemoAsItsLinesReadItAndTheNextCommandWorks) {
    for (const std::string& start :
         {std::string("      1\r\n  1  2  1\r\n"), memo_batches::TypedLines(150, true),
          memo_batches::TypedLines(230, false)}) {
        const triangle::TextLines typed(start);
        for (long allowed = 0;; ++allowed) {
            SCOPED_TRACE("a text of " + std::to_string(typed.Lines()) + " lines, memory for " +
                         std::to_string(allowed) + " allocations");
            TextStore store(start);
            BatchedLines memo(store);
            FakeEdit edit;
            FakeButton button2;
            FakePicture picture(1, 1);
            FormHandlers handlers(edit, button2, memo, picture);
            edit.Tag = 12;
            bool ran_out = false;
            {
                const AllocationLimit limit(allowed);
                try {
                    handlers.Button1Click();
                } catch (const std::bad_alloc&) {
                    ran_out = true;
                }
                ASSERT_EQ(ran_out, limit.Reached());
            }
            ASSERT_EQ(Shown(memo), store.Text());
            const triangle::TextLines left(store.Text());
            for (int j = triangle::kStartSpan; j < typed.Lines(); ++j) {
                ASSERT_EQ(left.Get(j), typed.Get(j)) << "line " << j;
            }
            triangle::TextLines model(store.Text());
            triangle::RenderTriangle(model, 12, triangle::kStartSpan);
            handlers.Button1Click();
            ASSERT_EQ(store.Text(), model.Text());
            if (!ran_out) break;
        }
    }
}

}  // namespace
}  // namespace app
