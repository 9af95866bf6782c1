// SPDX-License-Identifier: MIT
#include "app/win32/accessibility.h"

#include <commctrl.h>

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/stored_layout.h"
#include "app/win32/form1.h"
#include "app/win32/win32_text.h"

namespace {

constexpr UINT_PTR kSubclassId = 0xA11;

std::atomic<std::size_t> live_objects{0};

// Active Accessibility's library, loaded from the system's folder only when a reader first asks:
// imported by name, it would be looked for beside the program first, where anyone who can put a
// file next to it could have theirs run in its place.
struct ActiveAccessibility {
    decltype(&CreateStdAccessibleObject) create_standard_object;
    decltype(&LresultFromObject) result_from_object;
};

template <typename Function>
Function Entry(HMODULE library, const char* name) {
    // Through the one function type a pointer to any function converts to and from unwarned.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

const ActiveAccessibility* SystemActiveAccessibility() {
    static const std::optional<ActiveAccessibility> loaded =
        []() -> std::optional<ActiveAccessibility> {
        const HMODULE library =
            LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library) return std::nullopt;
        const ActiveAccessibility entries{
            Entry<decltype(&CreateStdAccessibleObject)>(library, "CreateStdAccessibleObject"),
            Entry<decltype(&LresultFromObject)>(library, "LresultFromObject")};
        if (!entries.create_standard_object || !entries.result_from_object) return std::nullopt;
        return entries;  // kept loaded for the objects handed out
    }();
    return loaded ? &*loaded : nullptr;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

HRESULT Text(std::string_view utf8, BSTR* out) {
    if (!out) return E_POINTER;
    try {
        const std::wstring wide = Widen(utf8);
        *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    } catch (...) {  // no exception may cross into the caller's COM
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
}

HRESULT Number(long value, VARIANT* out) {
    if (!out) return E_POINTER;
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

// What a property a painted control does not have answers.
template <typename T>
HRESULT Nothing(T* out) {
    if (!out) return E_POINTER;
    *out = {};
    return S_FALSE;
}

long SystemRole(app::AccessibleRole role) {
    switch (role) {
        case app::AccessibleRole::kStaticText:
            return ROLE_SYSTEM_STATICTEXT;
        case app::AccessibleRole::kGraphic:
            return ROLE_SYSTEM_GRAPHIC;
        case app::AccessibleRole::kEditableText:
            return ROLE_SYSTEM_TEXT;
        case app::AccessibleRole::kPushButton:
            return ROLE_SYSTEM_PUSHBUTTON;
        case app::AccessibleRole::kCheckButton:
            return ROLE_SYSTEM_CHECKBUTTON;
    }
    return ROLE_SYSTEM_CLIENT;
}

bool IsButton(app::AccessibleRole role) {
    return role == app::AccessibleRole::kPushButton || role == app::AccessibleRole::kCheckButton;
}

// The system's object for a window's client with what the stored layout says of it on top: for
// a windowed control its name, role and, for a switch, its checked state and press; for the
// form's client the painted controls among its children. The rest is the system's.
class Accessible final : public IAccessible, public IOleWindow {
  public:
    // The object for the client of `window`, with one reference for the caller.
    static HRESULT Create(HWND window, std::size_t control, IAccessible** out) {
        *out = nullptr;
        const ActiveAccessibility* system = SystemActiveAccessibility();
        if (!system) return E_FAIL;
        IAccessible* standard = nullptr;
        const HRESULT made = system->create_standard_object(window, OBJID_CLIENT, kIidAccessible,
                                                            reinterpret_cast<void**>(&standard));
        if (FAILED(made)) return made;
        try {
            // Its reference count owns it from here.
            *out = std::make_unique<Accessible>(standard, window, control).release();
            return S_OK;
        } catch (const std::bad_alloc&) {
            standard->Release();
            return E_OUTOFMEMORY;
        }
    }

    Accessible(IAccessible* standard, HWND window, std::size_t control)
        : standard_(standard), window_(window), control_(control) {
        ++live_objects;
    }
    ~Accessible() {
        standard_->Release();
        --live_objects;
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    // IUnknown. Not IEnumVARIANT, which the system's object has: the children are not its.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, kIidAccessible)) {
            *out = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(iid, IID_IOleWindow)) {
            *out = static_cast<IOleWindow*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow, by which a reader learns the window of an object.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: the tree. A windowed control's parent is the form's client, which has it
    // among its children.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (control_ == kFormClient) return standard_->get_accParent(parent);
        if (!parent) return E_POINTER;
        *parent = nullptr;
        IAccessible* client = nullptr;
        const HRESULT made = Create(GetParent(window_), kFormClient, &client);
        *parent = client;
        return made;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (control_ != kFormClient) return standard_->get_accChildCount(count);
        if (!count) return E_POINTER;
        *count = static_cast<long>(app::kControlCount);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (control_ != kFormClient) return standard_->get_accChild(child, object);
        if (!object) return E_POINTER;
        *object = nullptr;
        const std::optional<std::size_t> index = ChildIndex(child);
        if (!index) return E_INVALIDARG;
        VARIANT found{};
        const HRESULT result = ChildAt(*index, &found);
        if (FAILED(result)) return result;
        if (found.vt != VT_DISPATCH) return S_FALSE;  // a painted control: the form answers
        *object = found.pdispVal;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (control_ != kFormClient) {
            // To its siblings in the form's client, in layout order.
            if (!IsSelf(start) || (direction != NAVDIR_NEXT && direction != NAVDIR_PREVIOUS)) {
                return standard_->accNavigate(direction, start, end);
            }
            IAccessible* client = nullptr;
            const HRESULT made = Create(GetParent(window_), kFormClient, &client);
            if (FAILED(made)) return made;
            VARIANT self{};
            Number(static_cast<long>(control_) + 1, &self);
            const HRESULT result = client->accNavigate(direction, self, end);
            client->Release();
            return result;
        }
        if (!end) return E_POINTER;
        VariantInit(end);
        constexpr auto kCount = static_cast<long>(app::kControlCount);
        long to = 0;  // a child's id, 1 to kCount
        if (IsSelf(start)) {
            if (direction == NAVDIR_FIRSTCHILD) to = 1;
            if (direction == NAVDIR_LASTCHILD) to = kCount;
            if (to == 0) return standard_->accNavigate(direction, start, end);
        } else if (const std::optional<std::size_t> index = ChildIndex(start)) {
            const auto id = static_cast<long>(*index) + 1;
            if (direction == NAVDIR_NEXT) to = id + 1;
            if (direction == NAVDIR_PREVIOUS) to = id - 1;
            if (to < 1 || to > kCount) return S_FALSE;
        } else {
            return E_INVALIDARG;
        }
        return ChildAt(static_cast<std::size_t>(to - 1), end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (control_ != kFormClient) return standard_->accHitTest(x, y, hit);
        if (!hit) return E_POINTER;
        VariantInit(hit);
        const TForm1* form = TForm1::Containing(window_);
        if (!form) return RPC_E_DISCONNECTED;
        POINT at{x, y};
        ScreenToClient(window_, &at);
        for (std::size_t i = 0; i < app::kControlCount; ++i) {
            const RECT shown = form->Control(static_cast<app::ControlIndex>(i)).ShownRect();
            if (PtInRect(&shown, at)) return ChildAt(i, hit);
        }
        return standard_->accHitTest(x, y, hit);  // the surface itself, or outside it
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (control_ != kFormClient) return standard_->get_accFocus(focus);
        if (!focus) return E_POINTER;
        VariantInit(focus);
        const TForm1* form = TForm1::Containing(window_);
        if (!form) return RPC_E_DISCONNECTED;
        const HWND focused = GetFocus();
        for (std::size_t i = 0; i < app::kControlCount; ++i) {
            const auto* windowed =
                dynamic_cast<const TWinControl*>(&form->Control(static_cast<app::ControlIndex>(i)));
            if (windowed && windowed->Handle() == focused) return ChildAt(i, focus);
        }
        return standard_->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }

    // IAccessible: what the stored layout says.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (IsSelf(child) && control_ != kFormClient) return Text(AccessibleName(Record()), name);
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.get_accName(id, name); },
            [&](const app::ControlRecord& painted) { return Text(AccessibleName(painted), name); });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (IsSelf(child) && control_ != kFormClient) {
            return Number(SystemRole(Record().accessible_role), role);
        }
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.get_accRole(id, role); },
            [&](const app::ControlRecord& painted) {
                return Number(SystemRole(painted.accessible_role), role);
            });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (IsSelf(child) && control_ != kFormClient &&
            Record().accessible_role == app::AccessibleRole::kCheckButton) {
            const HRESULT result = standard_->get_accState(child, state);
            if (FAILED(result) || state->vt != VT_I4) return result;
            const TForm1* form = TForm1::Containing(window_);
            const auto* button =
                form ? dynamic_cast<const TButton*>(&form->Control(Index())) : nullptr;
            if (!button) return RPC_E_DISCONNECTED;
            // On exactly while the tag is 1, as the handlers count the auto mode on.
            state->lVal &= ~STATE_SYSTEM_CHECKED;
            if (button->Tag == 1) state->lVal |= STATE_SYSTEM_CHECKED;
            return result;
        }
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.get_accState(id, state); },
            [&](const app::ControlRecord&) { return Number(STATE_SYSTEM_READONLY, state); });
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return Route(
            child,
            [&](IAccessible& object, VARIANT id) {
                return object.accLocation(left, top, width, height, id);
            },
            [&](const app::ControlRecord& painted) -> HRESULT {
                if (!left || !top || !width || !height) return E_POINTER;
                const TForm1* form = TForm1::Containing(window_);
                if (!form) return RPC_E_DISCONNECTED;
                RECT shown = form->Control(IndexOf(painted)).ShownRect();
                MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&shown), 2);
                *left = shown.left;
                *top = shown.top;
                *width = shown.right - shown.left;
                *height = shown.bottom - shown.top;
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (IsSelf(child) && control_ != kFormClient && IsButton(Record().accessible_role)) {
            const TForm1* form = TForm1::Containing(window_);
            const auto* button =
                form ? dynamic_cast<const TButton*>(&form->Control(Index())) : nullptr;
            if (!button) return RPC_E_DISCONNECTED;
            // After the request has returned, as a press from the keyboard is handled.
            button->PostClick();
            return S_OK;
        }
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.accDoDefaultAction(id); },
            [](const app::ControlRecord&) { return DISP_E_MEMBERNOTFOUND; });
    }

    // IAccessible: the system's, for a painted control nothing.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return RouteText(child, value, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return RouteText(child, description, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return RouteText(child, help, &IAccessible::get_accHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return Route(
            child,
            [&](IAccessible& object, VARIANT id) {
                return object.get_accHelpTopic(file, id, topic);
            },
            [&](const app::ControlRecord&) {
                Nothing(topic);
                return Nothing(file);
            });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return RouteText(child, shortcut, &IAccessible::get_accKeyboardShortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        const HRESULT result = RouteText(child, action, &IAccessible::get_accDefaultAction);
        // Where the system names none (Wine does not), a button's is still pressing it.
        if (result == S_FALSE && IsSelf(child) && control_ != kFormClient &&
            IsButton(Record().accessible_role)) {
            return Text("Press", action);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.accSelect(flags, id); },
            [](const app::ControlRecord&) { return DISP_E_MEMBERNOTFOUND; });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.put_accName(id, name); },
            [](const app::ControlRecord&) { return E_NOTIMPL; });
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return object.put_accValue(id, value); },
            [](const app::ControlRecord&) { return E_NOTIMPL; });
    }

  private:
    [[nodiscard]] app::ControlIndex Index() const {
        return static_cast<app::ControlIndex>(control_);
    }
    [[nodiscard]] const app::ControlRecord& Record() const {
        return app::kStoredLayout.controls[control_];
    }
    static app::ControlIndex IndexOf(const app::ControlRecord& record) {
        return static_cast<app::ControlIndex>(&record - app::kStoredLayout.controls.data());
    }

    // The form's child that `child` names by its id, 1 to the number of controls.
    [[nodiscard]] std::optional<std::size_t> ChildIndex(const VARIANT& child) const {
        if (control_ != kFormClient || child.vt != VT_I4) return std::nullopt;
        if (child.lVal < 1 || child.lVal > static_cast<long>(app::kControlCount)) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(child.lVal - 1);
    }

    // The form's child at `index` as a reader is given it: a windowed control as its object, a
    // painted one as its id.
    HRESULT ChildAt(std::size_t index, VARIANT* out) const {
        const TForm1* form = TForm1::Containing(window_);
        if (!form) return RPC_E_DISCONNECTED;
        const auto* windowed =
            dynamic_cast<const TWinControl*>(&form->Control(static_cast<app::ControlIndex>(index)));
        if (!windowed) return Number(static_cast<long>(index) + 1, out);
        IAccessible* object = nullptr;
        const HRESULT made = Create(windowed->Handle(), index, &object);
        if (FAILED(made)) return made;
        out->vt = VT_DISPATCH;
        out->pdispVal = object;
        return S_OK;
    }

    // Has `call(object, id)` answer for `child` where an object does: the system's for this
    // object itself, a windowed control's own for that control; `painted(record)` answers for a
    // painted control of the form.
    template <typename Call, typename Painted>
    HRESULT Route(const VARIANT& child, Call call, Painted painted) {
        if (IsSelf(child) || control_ != kFormClient) return call(*standard_, child);
        const std::optional<std::size_t> index = ChildIndex(child);
        if (!index) return E_INVALIDARG;
        VARIANT found{};
        const HRESULT result = ChildAt(*index, &found);
        if (FAILED(result)) return result;
        if (found.vt != VT_DISPATCH) return painted(app::kStoredLayout.controls[*index]);
        auto* object = static_cast<IAccessible*>(found.pdispVal);
        const HRESULT answer = call(*object, Self());
        object->Release();
        return answer;
    }

    // A text property a painted control does not have.
    HRESULT RouteText(const VARIANT& child, BSTR* out,
                      HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
        return Route(
            child, [&](IAccessible& object, VARIANT id) { return (object.*get)(id, out); },
            [&](const app::ControlRecord&) { return Nothing(out); });
    }

    std::atomic<ULONG> references_{1};
    IAccessible* standard_;
    HWND window_;
    std::size_t control_;
};

LRESULT CALLBACK AnswerForControl(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR control) {
    if (message == WM_GETOBJECT) {
        if (const std::optional<LRESULT> answer =
                AccessibleObject(window, static_cast<std::size_t>(control), wparam, lparam)) {
            return *answer;
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, AnswerForControl, kSubclassId);
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

std::optional<LRESULT> AccessibleObject(HWND window, std::size_t control, WPARAM wparam,
                                        LPARAM lparam) {
    // The object id comes in the low 32 bits, sign-extended or not.
    if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return std::nullopt;
    IAccessible* object = nullptr;
    if (FAILED(Accessible::Create(window, control, &object))) return std::nullopt;
    // The result holds a reference of its own until the reader takes the object.
    const LRESULT result =
        SystemActiveAccessibility()->result_from_object(kIidAccessible, wparam, object);
    object->Release();
    return result;
}

void MakeAccessible(HWND window, std::size_t control) {
    SetWindowSubclass(window, AnswerForControl, kSubclassId, control);
}

std::size_t LiveAccessibleObjects() { return live_objects; }

void AnnounceCheckedChange(HWND button) {
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, button, OBJID_CLIENT, CHILDID_SELF);
}
