// SPDX-License-Identifier: MIT
// The real program as a screen reader reads it through Microsoft Active Accessibility, from a
// process of its own: the tree of the window's client, the switch's checked state with its
// announcements, and where the painted controls lie on the screen.
#include <ole2.h>
#include <oleacc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/layout_scaling.h"
#include "app/stored_layout.h"
#include "app/win32/accessibility.h"
#include "app/win32/win32_text.h"
#include "tests/app/win32/accessible_testing.h"
#include "tests/support/text_extent.h"

namespace {

using accessible_testing::Com;
using accessible_testing::Self;
using accessible_testing::ShownFormOf;
using accessible_testing::StateOf;
using accessible_testing::Taken;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a screen reader reads of one object or simple element.
struct Read {
    std::string name;
    long role = 0;
    long state = 0;
    RECT location{};
    HWND window = nullptr;  // for an object with a window of its own
};

long RoleOf(IAccessible& object, VARIANT child) {
    VARIANT role{};
    if (FAILED(object.get_accRole(child, &role))) return -1;
    const long value = role.vt == VT_I4 ? role.lVal : -1;
    VariantClear(&role);
    return value;
}

Read ReadOf(IAccessible& object, VARIANT child) {
    Read read;
    BSTR name = nullptr;
    const HRESULT named = object.get_accName(child, &name);
    char failed[32];
    std::snprintf(failed, sizeof failed, "(failed: 0x%lx)", static_cast<unsigned long>(named));
    read.name = SUCCEEDED(named) ? Taken(name) : failed;
    read.role = RoleOf(object, child);
    read.state = StateOf(object, child);
    long left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(object.accLocation(&left, &top, &width, &height, child))) {
        read.location = {left, top, left + width, top + height};
    }
    return read;
}

// One child as AccessibleChildren gives it: an object of its own, or an element its parent
// answers for.
struct Child {
    Com<IAccessible> object;
    VARIANT id = Self();
};

std::vector<Child> ChildrenOf(IAccessible& parent) {
    long count = 0;
    if (FAILED(parent.get_accChildCount(&count)) || count <= 0) return {};
    std::vector<VARIANT> found(static_cast<std::size_t>(count));
    long obtained = 0;
    if (FAILED(AccessibleChildren(&parent, 0, count, found.data(), &obtained))) return {};
    std::vector<Child> children;
    for (long i = 0; i < obtained; ++i) {
        VARIANT& v = found[static_cast<std::size_t>(i)];
        Child child;
        if (v.vt == VT_DISPATCH && v.pdispVal) {
            v.pdispVal->QueryInterface(kIidAccessible, child.object.Out());
        } else if (v.vt == VT_I4) {
            child.id = v;
        }
        VariantClear(&v);
        children.push_back(std::move(child));
    }
    return children;
}

Read ReadOf(IAccessible& parent, const Child& child) {
    if (!child.object) return ReadOf(parent, child.id);
    Read read = ReadOf(*child.object.Get(), Self());
    WindowFromAccessibleObject(child.object.Get(), &read.window);
    return read;
}

std::string Line(const Read& read) {
    char text[160];
    std::snprintf(text, sizeof text, "role %ld, state 0x%lx, at %ld,%ld %ldx%ld", read.role,
                  read.state, read.location.left, read.location.top,
                  read.location.right - read.location.left,
                  read.location.bottom - read.location.top);
    return "\"" + read.name + "\": " + text;
}

// State changes announced by any process, as a screen reader hooks them: under Wine an
// out-of-context hook hears other processes only when it listens to all of them.
std::vector<HWND> state_changes;

void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                    DWORD) {
    if (event == EVENT_OBJECT_STATECHANGE && object == OBJID_CLIENT && child == CHILDID_SELF) {
        state_changes.push_back(window);
    }
}

// Delivers what comes in until `done` holds or `timeout` has passed; true if it held. What
// another process does brings no message here, so `done` is also asked between messages.
template <typename Condition>
bool PumpUntil(Condition done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
}

int PixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels_per_inch;
}

// Where the layout puts a painted control on this screen: at its scaled place, a label as large
// as its caption, in the client area of `form` shown unscrolled.
RECT ExpectedOnScreen(HWND form, app::ControlIndex index) {
    const app::Layout& stored = app::kStoredLayout;
    const int pixels_per_inch = PixelsPerInch();
    const app::FontSpec font{stored.form.font.name, app::ScaledFontHeight(stored, pixels_per_inch)};
    const app::Layout scaled = app::ScaleLayout(stored, pixels_per_inch, TextExtent(font, "0").cy);
    const app::ControlRecord& control = scaled.controls[index];
    app::Bounds bounds = control.bounds;
    if (control.control_class == app::ControlClass::kLabel) {
        const SIZE caption = TextExtent(control.font.value_or(font), control.text);
        bounds.width = caption.cx;
        bounds.height = caption.cy;
    }
    POINT origin{bounds.left, bounds.top};
    ClientToScreen(form, &origin);
    return {origin.x, origin.y, origin.x + bounds.width, origin.y + bounds.height};
}

// A desktop of this process's own, for it and the programs it starts: programs that other tests
// start side by side would otherwise take the window's activation and focus. Set before the
// thread has a window.
const std::wstring& OwnDesktop() {
    static const std::wstring name = [] {
        std::wstring made = L"accessibility-" + std::to_wstring(GetCurrentProcessId());
        const HDESK desktop =
            CreateDesktopW(made.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (!desktop || !SetThreadDesktop(desktop)) made.clear();
        return made;
    }();
    return name;
}

class AccessibilityTest : public testing::Test {
  protected:
    void SetUp() override {
        std::wstring desktop = OwnDesktop();
        ASSERT_FALSE(desktop.empty()) << "cannot make a desktop of its own";
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        if (const char* expected = std::getenv("EXPECTED_PIXELS_PER_INCH")) {
            ASSERT_EQ(PixelsPerInch(), std::atoi(expected)) << "the prefix's density";
        }
        std::wstring command_line = L"\"" VARNEK2009_EXE "\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.lpDesktop = desktop.data();
        ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &program_))
            << "cannot start " << VARNEK2009_EXE;
        ASSERT_TRUE(PumpUntil(
            [&] {
                form_ = ShownFormOf(program_.dwProcessId);
                return form_ != nullptr;
            },
            30s))
            << "the program's window did not appear";
        ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(form_, static_cast<DWORD>(OBJID_CLIENT),
                                                         kIidAccessible, client_.Out())));
        ASSERT_TRUE(client_);
    }

    void TearDown() override {
        client_ = {};
        if (program_.hProcess) {
            if (form_) PostMessageW(form_, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(program_.hProcess, 30000) != WAIT_OBJECT_0) {
                ADD_FAILURE() << "the program did not end when its window was closed";
                TerminateProcess(program_.hProcess, 1);
            }
            DWORD code = 1;
            GetExitCodeProcess(program_.hProcess, &code);
            EXPECT_EQ(code, 0u);
            CloseHandle(program_.hThread);
            CloseHandle(program_.hProcess);
        }
        CoUninitialize();
    }

    [[nodiscard]] IAccessible& Client() const { return *client_.Get(); }

    PROCESS_INFORMATION program_{};
    HWND form_ = nullptr;
    Com<IAccessible> client_;
};

struct Row {
    const char* control;
    std::string name;
    long role;
    bool checked;
    bool focusable;
};

TEST_F(AccessibilityTest, EveryControlHasItsNameRoleAndStateInLayoutOrder) {
    Com<IAccessible> frame;
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(form_, static_cast<DWORD>(OBJID_WINDOW),
                                                     kIidAccessible, frame.Out())));
    const Read window = ReadOf(*frame.Get(), Self());
    const Read client = ReadOf(Client(), Self());
    std::printf("The tree as a screen reader reads it, at %d pixels per inch:\n", PixelsPerInch());
    std::printf("frame %s\n  client %s\n", Line(window).c_str(), Line(client).c_str());
    // The frame is the system's own object, which Wine 8 leaves without name or role.
    BSTR frame_name = nullptr;
    if (SUCCEEDED(frame->get_accName(Self(), &frame_name))) {
        EXPECT_EQ(Taken(frame_name), "VARNEK2009");
        EXPECT_EQ(window.role, ROLE_SYSTEM_WINDOW);
    }
    EXPECT_EQ(client.name, "VARNEK2009");
    EXPECT_EQ(client.role, ROLE_SYSTEM_CLIENT);

    const std::vector<Row> expected = {
        {"Label1", "Треугольник Паскаля", ROLE_SYSTEM_STATICTEXT, false, false},
        {"Image1", "эмблема", ROLE_SYSTEM_GRAPHIC, false, false},
        {"Label2", "www.example.org", ROLE_SYSTEM_STATICTEXT, false, false},
        {"Edit1", "число строк", ROLE_SYSTEM_TEXT, false, true},
        {"Button1", "запуск", ROLE_SYSTEM_PUSHBUTTON, false, true},
        {"Button2", "авт.", ROLE_SYSTEM_CHECKBUTTON, false, true},
        {"Memo1", "треугольник Паскаля", ROLE_SYSTEM_TEXT, false, true},
    };
    const std::vector<Child> children = ChildrenOf(Client());
    for (const Child& child : children) {
        std::printf("    %s\n", Line(ReadOf(Client(), child)).c_str());
    }
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Row& row = expected[i];
        const Read read = ReadOf(Client(), children[i]);
        EXPECT_EQ(read.name, row.name) << row.control;
        EXPECT_EQ(read.role, row.role) << row.control;
        EXPECT_EQ((read.state & STATE_SYSTEM_CHECKED) != 0, row.checked) << row.control;
        EXPECT_EQ((read.state & STATE_SYSTEM_FOCUSABLE) != 0, row.focusable) << row.control;
        EXPECT_EQ(children[i].object && read.window && IsChild(form_, read.window), row.focusable)
            << row.control << ": a control with a window of its own is an object of its own";
    }
}

// What a reader is handed for a child: its name, read from its own object or from its parent.
std::string NameOf(IAccessible& parent, VARIANT& found) {
    Child child;
    if (found.vt == VT_DISPATCH && found.pdispVal) {
        found.pdispVal->QueryInterface(kIidAccessible, child.object.Out());
    } else if (found.vt == VT_I4) {
        child.id = found;
    } else {
        return "(nothing)";
    }
    VariantClear(&found);
    return ReadOf(parent, child).name;
}

TEST_F(AccessibilityTest, NavigationFocusHitTestAndParentsAgreeWithTheChildren) {
    const std::vector<Child> children = ChildrenOf(Client());
    ASSERT_EQ(children.size(), app::kControlCount);
    std::vector<std::string> names;
    for (const Child& child : children) names.push_back(ReadOf(Client(), child).name);

    // From the first child on, each the next of the one before, asked of its own object where it
    // has one, as a reader walks the window.
    std::vector<std::string> walked;
    VARIANT at{};
    HRESULT result = Client().accNavigate(NAVDIR_FIRSTCHILD, Self(), &at);
    while (result == S_OK && walked.size() <= names.size()) {
        VARIANT next{};
        if (at.vt == VT_DISPATCH) {
            Com<IAccessible> object;
            at.pdispVal->QueryInterface(kIidAccessible, object.Out());
            ASSERT_TRUE(object);
            result = object->accNavigate(NAVDIR_NEXT, Self(), &next);
        } else {
            result = Client().accNavigate(NAVDIR_NEXT, at, &next);
        }
        walked.push_back(NameOf(Client(), at));
        at = next;
    }
    EXPECT_EQ(walked, names);

    VARIANT focus{};
    ASSERT_EQ(Client().get_accFocus(&focus), S_OK);
    EXPECT_EQ(NameOf(Client(), focus), "число строк") << "the first in tab order has the focus";

    for (std::size_t i = 0; i < children.size(); ++i) {
        const RECT location = ReadOf(Client(), children[i]).location;
        VARIANT hit{};
        ASSERT_EQ(Client().accHitTest((location.left + location.right) / 2,
                                      (location.top + location.bottom) / 2, &hit),
                  S_OK)
            << names[i];
        EXPECT_EQ(NameOf(Client(), hit), names[i]) << "hit in the middle of it";
        if (!children[i].object) continue;
        Com<IDispatch> parent;
        ASSERT_EQ(children[i].object->get_accParent(reinterpret_cast<IDispatch**>(parent.Out())),
                  S_OK);
        Com<IAccessible> client;
        parent->QueryInterface(kIidAccessible, client.Out());
        ASSERT_TRUE(client);
        long count = 0;
        client->get_accChildCount(&count);
        EXPECT_EQ(count, static_cast<long>(app::kControlCount)) << names[i] << "'s parent";
    }
}

TEST_F(AccessibilityTest, EditBoxGivesItsTextAsItsValue) {
    const std::vector<Child> children = ChildrenOf(Client());
    ASSERT_EQ(children.size(), app::kControlCount);
    const Child& edit = children[app::kEdit1];
    ASSERT_TRUE(edit.object);
    BSTR value = nullptr;
    ASSERT_TRUE(SUCCEEDED(edit.object->get_accValue(Self(), &value)));
    EXPECT_EQ(Taken(value), "2");
}

TEST_F(AccessibilityTest, PaintedControlsLieWhereTheLayoutPutsThemOnTheScreen) {
    const std::vector<Child> children = ChildrenOf(Client());
    ASSERT_EQ(children.size(), app::kControlCount);
    for (const app::ControlIndex index : {app::kImage1, app::kLabel1, app::kLabel2}) {
        const RECT expected = ExpectedOnScreen(form_, index);
        const RECT location = ReadOf(Client(), children[index]).location;
        EXPECT_TRUE(EqualRect(&location, &expected))
            << app::kStoredLayout.controls[index].name << " at " << location.left << ","
            << location.top << " " << location.right - location.left << "x"
            << location.bottom - location.top << ", expected " << expected.left << ","
            << expected.top << " " << expected.right - expected.left << "x"
            << expected.bottom - expected.top;
    }
}

TEST_F(AccessibilityTest, AutoModeIsCheckedWhileOnAndEachPressIsAnnounced) {
    const std::vector<Child> children = ChildrenOf(Client());
    ASSERT_EQ(children.size(), app::kControlCount);
    IAccessible* button = children[app::kButton2].object.Get();
    ASSERT_NE(button, nullptr);
    HWND button_window = nullptr;
    ASSERT_TRUE(SUCCEEDED(WindowFromAccessibleObject(button, &button_window)));

    state_changes.clear();
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Heard, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const auto announced = [&] {
        std::size_t count = 0;
        for (const HWND window : state_changes) count += window == button_window ? 1 : 0;
        return count;
    };
    BSTR action = nullptr;
    ASSERT_EQ(button->get_accDefaultAction(Self(), &action), S_OK);
    const std::string action_name = Taken(action);
    EXPECT_TRUE(action_name != "" && action_name != "(none)") << "a default action with a name";
    // Events may come out of order: each press is known by the count it brings the announcements
    // to.
    for (const bool checked : {true, false}) {
        const std::size_t before = announced();
        ASSERT_TRUE(SUCCEEDED(button->accDoDefaultAction(Self())));
        EXPECT_TRUE(PumpUntil([&] { return announced() > before; }, 10s))
            << "no state change announced for the press that makes it "
            << (checked ? "checked" : "unchecked");
        EXPECT_EQ((StateOf(*button, Self()) & STATE_SYSTEM_CHECKED) != 0, checked);
        EXPECT_EQ(RoleOf(*button, Self()), ROLE_SYSTEM_CHECKBUTTON);
    }
    UnhookWinEvent(hook);
    IAccessible* start = children[app::kButton1].object.Get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(StateOf(*start, Self()) & STATE_SYSTEM_CHECKED, 0) << "the start button";
}

}  // namespace
