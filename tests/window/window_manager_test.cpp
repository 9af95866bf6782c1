// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_icon_pixels.h"
#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

template <typename T>
std::string Listed(const std::vector<T>& items) {
    std::ostringstream out;
    for (const T& item : items) out << " " << testing::PrintToString(item);
    return out.str();
}

template <typename T>
bool AllEqual(const std::vector<T>& items, const T& value) {
    return std::all_of(items.begin(), items.end(), [&](const T& item) { return item == value; });
}

class FirstShowingTest : public WindowTest {};

// The window is made at the size that, with openbox's frame, gives the stored outer size, and
// never changes it: nothing on the screen jumps as it appears.
TEST_F(FirstShowingTest, TheWindowHasOneSizeFromItsCreationOn) {
    StartSession(120);
    Session().Client().WatchRoot();
    StartProgram();
    const WindowHistory history = Session().Client().History(Program().Id());
    ASSERT_FALSE(history.sizes.empty()) << "the program's window was not seen being made";
    // Wine makes a window's X window as the window is made, at its outer size, and fits it to
    // the client area as it maps it with the window manager's frame, before any of it shows:
    // there only what the screen shows keeps one size.
    if (!UnderWine()) {
        EXPECT_TRUE(AllEqual(history.sizes, history.sizes.front()))
            << "sizes of the window:" << Listed(history.sizes);
        EXPECT_EQ(history.sizes.front(), Program().ClientGeometry().size());
    }
    ASSERT_FALSE(history.outer.empty()) << "no frame was seen being shown";
    EXPECT_TRUE(AllEqual(history.outer, Program().FramedFor(kStoredWindow)))
        << "frames as shown:" << Listed(history.outer);
}

// A rule of the user's window manager may maximise the window as it appears: a change of size
// like any maximise, which paints the picture; restoring brings back the stored size.
TEST_F(FirstShowingTest, MaximisedByTheWindowManagerItPaintsAndRestoresToTheStoredSize) {
    StartSession(120, R"(<application title="VARNEK2009" type="normal"><maximized>yes</maximized>)"
                      R"(</application>)");
    StartProgram();
    // Under Wine the program hears of the maximise from the window manager in its own time.
    WaitUntil([&] { return Program().Maximized(); }, kPatience);
    ASSERT_TRUE(Program().Maximized()) << "openbox's rule did not maximise the window";
    // The window manager lays out a maximised window, its frame included; under Wine the
    // program takes the size the window manager gives it.
    EXPECT_EQ(Program().FramedGeometry(), QRect(0, 0, 1280, 1024));
    const QRect picture = Layout().image1;
    const QImage shown = ScreenshotWhen([&](const QImage& s) { return EmblemAt(s, picture); });
    EXPECT_TRUE(EmblemAt(shown, picture)) << Keep(shown, "maximised");

    RestoreByTitleBarAndExpectTheStoredWindowPainted();
}

struct ScreenCase {
    const char* name;
    XScreens screens;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }

class SecondScreenTest : public WindowTest, public testing::WithParamInterface<ScreenCase> {};

// The window manager of one screen frames no window of another: on a screen nothing manages the
// window has no frame, and its own size is the stored outer size.
TEST_P(SecondScreenTest, TheWindowHasItsStoredOuterPlaceAndSize) {
    StartSession(120, {}, GetParam().screens);
    StartProgram();
    const QRect client = Program().ClientGeometry();
    WaitUntil([&] { return Program().OuterGeometry() == kStoredWindow; }, kPatience);
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow)
        << "the window's own size: " << testing::PrintToString(client.size());
}

INSTANTIATE_TEST_SUITE_P(Screens, SecondScreenTest,
                         testing::Values(ScreenCase{"ManagedFirstScreenOnly", {2, 0, 1}},
                                         ScreenCase{"ManagedSecondScreen", {2, 1, 1}}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

// What the window manager and the task bar show is the property on the window itself: a list
// of icons, each its width, its height and its pixels as ARGB.
void ExpectTheProgramsIcon(XSession& session, unsigned long window) {
    const std::vector<std::uint32_t> icons = session.Client().Property(window, "_NET_WM_ICON");
    constexpr std::uint32_t kSize = app::kMainIconSize;
    std::vector<std::uint32_t> found;
    for (std::size_t at = 0; at + 2 <= icons.size();) {
        const std::size_t pixels = std::size_t{icons[at]} * icons[at + 1];
        if (icons[at] == kSize && icons[at + 1] == kSize && at + 2 + pixels <= icons.size()) {
            found.assign(icons.begin() + static_cast<std::ptrdiff_t>(at + 2),
                         icons.begin() + static_cast<std::ptrdiff_t>(at + 2 + pixels));
        }
        at += 2 + pixels;
    }
    ASSERT_EQ(found.size(), kSize * kSize) << "no 32x32 icon among " << icons.size() << " values";
    int wrong = 0;
    for (int y = 0; y < app::kMainIconSize; ++y) {
        for (int x = 0; x < app::kMainIconSize; ++x) {
            const std::uint32_t expected =
                0xff000000u |
                app::kMainIconPalette[static_cast<std::size_t>(app::MainIconIndex(x, y))];
            const std::uint32_t seen = found[static_cast<std::size_t>(y * app::kMainIconSize + x)];
            if (seen != expected && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << seen
                              << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels unlike the icon's";
}

class IconTest : public WindowTest {};

TEST_F(IconTest, TheWindowCarriesTheProgramsIcon) {
    Start(120);
    ExpectTheProgramsIcon(Session(), Program().Id());
}

// The X tools' numbers, as xprop prints them: "window id # 0x400003, 0x600005".
std::vector<unsigned long> Numbers(const std::string& report) {
    std::vector<unsigned long> numbers;
    const std::size_t start = std::min(report.find('#'), report.find('='));
    if (start == std::string::npos) return numbers;
    std::string values = report.substr(start + 1);
    std::replace(values.begin(), values.end(), ',', ' ');
    std::istringstream in(values);
    for (std::string value; in >> value;) numbers.push_back(std::stoul(value, nullptr, 0));
    return numbers;
}

struct Entry {
    unsigned long window;
    std::string name;
    bool hidden;  // minimised
};

// What a task bar lists: the window manager's clients that do not ask to be left out of it.
std::vector<Entry> TaskBarEntries(XSession& session) {
    std::vector<Entry> entries;
    for (const unsigned long window :
         Numbers(session.Tool({"xprop", "-root", "_NET_CLIENT_LIST"}))) {
        const std::string id = std::to_string(window);
        const std::string state = session.TryTool({"xprop", "-id", id, "_NET_WM_STATE"}).out;
        if (state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos) continue;
        std::string name = session.TryTool({"xdotool", "getwindowname", id}).out;
        while (!name.empty() && name.back() == '\n') name.pop_back();
        entries.push_back({window, name, state.find("_NET_WM_STATE_HIDDEN") != std::string::npos});
    }
    return entries;
}

std::string Names(const std::vector<Entry>& entries) {
    std::string names;
    for (const Entry& entry : entries) names += " \"" + entry.name + "\"";
    return names;
}

unsigned long ActiveWindow(XSession& session) {
    const std::vector<unsigned long> active =
        Numbers(session.TryTool({"xprop", "-root", "_NET_ACTIVE_WINDOW"}).out);
    return active.empty() ? 0 : active.front();
}

bool Viewable(XSession& session, unsigned long window) {
    return session.TryTool({"xwininfo", "-id", std::to_string(window)}).out.find("IsViewable") !=
           std::string::npos;
}

class TaskBarTest : public WindowTest {};

// The Windows program's task bar entry is its application's: one, with the application title
// and the icon, for a main window that is active and left out of the task bar itself. Minimising
// the main window through the window manager's menu minimises the application, which keeps its
// entry; activating the entry, as a task bar does on a click, brings the main window back at its
// place, with the focus where it was.
TEST_F(TaskBarTest, OneEntryWithTheApplicationTitleThatMinimisesAndRestoresTheMainWindow) {
    if (!UnderWine()) GTEST_SKIP() << "the Linux program's task bar entry is its window";
    Start(120);
    std::vector<Entry> entries = TaskBarEntries(Session());
    ASSERT_EQ(entries.size(), 1u) << "entries:" << Names(entries);
    const Entry entry = entries.front();
    EXPECT_EQ(entry.name, "varnek2009");
    ExpectTheProgramsIcon(Session(), entry.window);
    EXPECT_EQ(ActiveWindow(Session()), Program().Id());

    Program().IconifyFromWindowMenu();
    const auto minimised = [&] {
        entries = TaskBarEntries(Session());
        return !Viewable(Session(), Program().Id()) && entries.size() == 1 &&
               entries.front().window == entry.window && entries.front().hidden;
    };
    EXPECT_TRUE(WaitUntil(minimised, kPatience))
        << "main window viewable: " << Viewable(Session(), Program().Id())
        << ", entries:" << Names(entries)
        << (entries.empty() || !entries.front().hidden ? "" : " (minimised)");

    Session().Xdotool({"windowactivate", std::to_string(entry.window)});
    const auto restored = [&] {
        return Viewable(Session(), Program().Id()) && Program().OuterGeometry() == kStoredWindow;
    };
    EXPECT_TRUE(WaitUntil(restored, kPatience))
        << "main window viewable: " << Viewable(Session(), Program().Id());
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow);
    entries = TaskBarEntries(Session());
    EXPECT_EQ(Names(entries), " \"varnek2009\"");
    // The focus is back in the edit box, which shows its text selected (in Wine's colour for a
    // selection) only while it has it.
    const QRect edit = Layout().edit1;
    const auto selected = [&](const QImage& s) {
        for (int y = edit.top(); y <= edit.bottom(); ++y) {
            for (int x = edit.left(); x <= edit.right(); ++x) {
                if (s.valid(x, y) && s.pixel(x, y) == qRgb(48, 150, 250)) return true;
            }
        }
        return false;
    };
    const QImage shot = ScreenshotWhen(selected);
    EXPECT_TRUE(selected(shot)) << Keep(shot, "restored");
    // Which window the X server then gives the keys is the window manager's and Wine's affair:
    // Wine 8 moves the focus between its windows only through the window manager, which gives it
    // to the main window or leaves it with the entry's window, and now and then, under load, to
    // neither. Recorded, not held to.
    const unsigned long active = ActiveWindow(Session());
    RecordProperty("active_after_restore", active == Program().Id() ? "main window"
                                           : active == entry.window ? "task bar window"
                                                                    : "neither");
}

// How many of the program's windows, the task bar's included, it has asked to be shown: Wine
// sets a window's state as it shows it.
int AskedToBeShown(XSession& session) {
    int asked = 0;
    std::istringstream windows(
        session.TryTool({"xdotool", "search", "--name", "^varnek2009$"}).out);
    for (std::string id; windows >> id;) {
        const std::string state = session.TryTool({"xprop", "-id", id, "_NET_WM_STATE"}).out;
        if (state.find('=') != std::string::npos) ++asked;
    }
    return asked;
}

// A busy window manager takes on new windows only some time after a program showed them, and then
// finds all the program's requests waiting. The main window is the active one all the same.
class BusyWindowManagerTest : public WindowTest {
  protected:
    void BeforeProgramStarts() override {
        // openbox takes windows on once its own start is over: it has taken on one of the test's.
        XClient& client = Session().Client();
        const unsigned long own = client.ShowWindow("the test's window", QRect(900, 600, 200, 150));
        if (!WaitUntil([&] { return !client.Property(own, "_NET_FRAME_EXTENTS").empty(); },
                       kPatience)) {
            throw std::runtime_error("openbox did not take on the test's window");
        }
        Session().Xdotool({"windowunmap", "--sync", std::to_string(own)});
        // Its id as xprop lists it among the window manager's clients.
        std::ostringstream id;
        id << "0x" << std::hex << own;
        const auto listed = [&] {
            return Session().Tool({"xprop", "-root", "_NET_CLIENT_LIST"}).find(id.str()) !=
                   std::string::npos;
        };
        WaitUntil([&] { return !listed(); }, kPatience);
        Session().PauseWindowManager();
    }
    void WhileProgramStarts() override {
        WaitUntil([&] { return AskedToBeShown(Session()) == 2; }, kPatience);
        Session().ResumeWindowManager();
    }
};

TEST_F(BusyWindowManagerTest, TheMainWindowIsActiveOnceTheWindowManagerTakesItOn) {
    if (!UnderWine()) GTEST_SKIP() << "the Linux program has one window, focused as it is taken on";
    Start(120);
    EXPECT_TRUE(Program().Active()) << "the window manager's active window is another";
    Program().Type("7");
    EXPECT_EQ(EditText(), "7") << "the edit box had the focus, its text selected";
}

}  // namespace
}  // namespace window_test
