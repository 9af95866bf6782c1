// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/designed_layout.h"
#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

constexpr QRgb kTitleBand = qRgb(0, 255, 255);

class LocaleTest : public WindowTest {};

// How many rows of `rect` hold ink: pixels darker than the cyan band, smoothed edges aside.
int InkRows(const QImage& shot, const QRect& rect) {
    int top = rect.bottom() + 1;
    int bottom = rect.top() - 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (shot.valid(x, y) && qGray(shot.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return std::max(0, bottom - top + 1);
}

// Every caption is Russian. In a Cyrillic locale the system's fonts show it whatever the program
// asks for; in a Western one only what it asks for decides. The title band and the buttons look
// the same in both.
TEST_F(LocaleTest, TheTitleBandAndTheButtonsLookTheSameInAWesternAndACyrillicLocale) {
    StartSession(120);
    // The pointer off the window: nothing lights up under it.
    Session().Xdotool({"mousemove", "1279", "1023"});
    const ExpectedLayout& layout = Layout();
    const struct {
        const char* name;
        QRect rect;
    } parts[] = {
        {"Label1", layout.label1}, {"Button1", layout.button1}, {"Button2", layout.button2}};
    const auto drawn = [&](const QImage& s) {
        return BandAt(s, layout.label1.intersected(s.rect()), kTitleBand) &&
               OutlinedControlAt(s, layout.button1) && OutlinedControlAt(s, layout.button2);
    };
    // The Cyrillic locale, where the captions read whatever the program asks for, shows what the
    // Western one must show. It is compiled into the build, where the system may not have it.
    Session().Export("LOCPATH", TEST_LOCALES);
    // The same in both, and at the size asked for: a bitmap face asked for at a size it lacks
    // comes out at one of its own, in both locales alike. From capitals to descenders the title
    // spans about its characters' height.
    const int title_height = -designed::ScaledFontHeight(
        designed::kControls[app::kLabel1].font->height, 120, layout.line_height);
    QImage cyrillic;
    for (const char* locale : {"ru_RU.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        Session().Export("LC_ALL", locale);
        StartProgram();
        if (cyrillic.isNull()) {
            cyrillic = ScreenshotWhen(drawn);
            ASSERT_TRUE(drawn(cyrillic)) << Keep(cyrillic, "cyrillic");
            const int ink = InkRows(cyrillic, layout.label1.intersected(cyrillic.rect()));
            EXPECT_GE(ink, title_height * 4 / 5)
                << "the title asks for " << title_height << " pixels: " << Keep(cyrillic, "title");
            EXPECT_LE(ink, title_height * 6 / 5) << Keep(cyrillic, "title");
        } else {
            const auto same = [&](const QImage& s) {
                for (const auto& part : parts) {
                    const QRect rect = part.rect.intersected(s.rect());
                    if (s.copy(rect) != cyrillic.copy(rect)) return false;
                }
                return true;
            };
            const QImage western = ScreenshotWhen(same);
            for (const auto& part : parts) {
                const QRect rect = part.rect.intersected(western.rect());
                EXPECT_TRUE(western.copy(rect) == cyrillic.copy(rect))
                    << part.name << " differs: " << Keep(cyrillic, "cyrillic") << ", "
                    << Keep(western, "western");
            }
        }
        EndProgram();
    }
}

}  // namespace
}  // namespace window_test
