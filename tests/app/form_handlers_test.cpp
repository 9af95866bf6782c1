// SPDX-License-Identifier: MIT
#include "app/form_handlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "emblem/paint_emblem.h"
#include "triangle/line_list.h"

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

}  // namespace
}  // namespace app
