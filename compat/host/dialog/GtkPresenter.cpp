#include "compat/host/dialog/GtkPresenter.h"

#include "compat/host/CloseSignals.h"
#include "compat/host/dialog/GtkCalls.h"
#include "compat/host/x11/LostDisplay.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace compat::host {

std::mutex& rectMutex = *new std::mutex;
std::map<std::uintptr_t, DesktopRect>& desktopRects = *new std::map<std::uintptr_t, DesktopRect>;

namespace {

constexpr const char* handleKey = "quarrytide-window";
// On a top-level widget: who hears when another program destroys its window (the presenter that shows
// it, or the message box's wait).
constexpr const char* presenterKey = "quarrytide-presenter";
constexpr const char* boxKey = "quarrytide-box";

// Window texts are Latin-1 bytes; GTK wants UTF-8. A lone '&' marks a mnemonic in button and label
// texts and is not shown; "&&" shows one '&'.
std::string toUtf8(const std::string& text, bool mnemonics)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (mnemonics && c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                ++i;
            else
                continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 from GTK back to Latin-1; characters beyond it become '?'.
std::string toLatin1(const char* utf8)
{
    std::string out;
    if (utf8 == nullptr)
        return out;
    for (const char* p = utf8; *p != '\0';) {
        const gunichar c = g_utf8_get_char_validated(p, -1);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2))
            break;
        out += c < 0x100 ? static_cast<char>(c) : '?';
        // The validated character's length, from its lead byte.
        const auto lead = static_cast<unsigned char>(*p);
        p += lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return out;
}

// Virtual-key codes of the keys the window layer cares about; 0 for the rest.
int virtualKey(guint keyval)
{
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return static_cast<int>('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return static_cast<int>('A' + (keyval - GDK_KEY_A));
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return static_cast<int>('0' + (keyval - GDK_KEY_0));
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return static_cast<int>(0x70 + (keyval - GDK_KEY_F1));
    switch (keyval) {
    case GDK_KEY_BackSpace: return 0x08;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return 0x09;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return 0x0D;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return 0x10;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return 0x11;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return 0x12;
    case GDK_KEY_Escape: return 0x1B;
    case GDK_KEY_space: return 0x20;
    case GDK_KEY_Page_Up: return 0x21;
    case GDK_KEY_Page_Down: return 0x22;
    case GDK_KEY_End: return 0x23;
    case GDK_KEY_Home: return 0x24;
    case GDK_KEY_Left: return 0x25;
    case GDK_KEY_Up: return 0x26;
    case GDK_KEY_Right: return 0x27;
    case GDK_KEY_Down: return 0x28;
    case GDK_KEY_Insert: return 0x2D;
    case GDK_KEY_Delete: return 0x2E;
    default: return 0;
    }
}

// The keys the dialog keyboard of the window layer handles; GTK must not act on them as well.
bool dialogKey(int key)
{
    return key == 0x09 || key == 0x0D || key == 0x1B;
}

NativeInput inputOf(NativeInput::Kind kind, std::uintptr_t handle, int key = 0)
{
    return NativeInput{kind, handle, key, std::string()};
}

std::uintptr_t handleOf(GtkWidget* widget)
{
    return widget != nullptr ? reinterpret_cast<std::uintptr_t>(g_object_get_data(G_OBJECT(widget), handleKey)) : 0;
}

// GDK ends the program at a failed request that no trap of its own expects, and another program may
// destroy a window of ours at any moment: the requests about it that are on their way then fail, and the
// server's answer comes to whichever call reads next. So every call here that drives the toolkit holds
// a trap for as long as it runs, and every request the toolkit sends lies within one; its failures are
// ignored, and none ends the game. GDK's own traps lie within ours and still hear theirs.
class HeldFailures {
public:
    HeldFailures()
    {
        GdkDisplay* candidate = gdk_display_get_default();
        if (candidate != nullptr && GDK_IS_X11_DISPLAY(candidate)) {
            display = candidate;
            gdk_x11_display_error_trap_push(display);
        }
    }
    ~HeldFailures()
    {
        if (display != nullptr)
            gdk_x11_display_error_trap_pop_ignored(display);
    }
    HeldFailures(const HeldFailures&) = delete;
    HeldFailures& operator=(const HeldFailures&) = delete;

private:
    GdkDisplay* display = nullptr;
};

class GtkPresenter final : public ToolkitPresenter {
public:
    ~GtkPresenter() override
    {
        const HeldFailures held;
        std::vector<std::uintptr_t> tops;
        for (auto& entry : shown)
            if (entry.second.state.kind == NativeKind::Frame)
                tops.push_back(entry.first);
        for (std::uintptr_t top : tops)
            destroyed(top);
        settle();
    }

    bool shows() const override { return true; }
    bool idle() const override { return shown.empty(); }
    void release() override {} // the thread's hold on GTK (NativePresenter.cpp) lets go of it

    void update(const NativeState& state) override
    {
        const HeldFailures held;
        auto found = shown.find(state.handle);
        if (found != shown.end() && found->second.gone)
            return; // destroyed by another program: it stays gone until the window layer takes it down
        if (found != shown.end() && found->second.state.kind != state.kind) {
            destroyed(state.handle); // a new kind of widget shows it now
            found = shown.end();
        }
        if (found == shown.end()) {
            if (!make(state))
                return;
            found = shown.find(state.handle);
        }
        apply(found->second, state);
    }

    void destroyed(std::uintptr_t handle) override
    {
        const HeldFailures held;
        auto found = shown.find(handle);
        if (found == shown.end())
            return;
        GtkWidget* widget = found->second.widget;
        const bool gone = found->second.gone;
        if (found->second.state.kind == NativeKind::Frame) {
            for (auto it = shown.begin(); it != shown.end();)
                it = it->second.state.top == handle ? forget(it) : std::next(it);
        } else {
            forget(found);
        }
        if (!gone) {
            ++applying;
            gtk_widget_destroy(widget);
            --applying;
        }
        if (shown.empty())
            settle();
    }

    void pump(std::vector<NativeInput>& out) override
    {
        const HeldFailures held;
        GMainContext* context = g_main_context_default();
        // Bounded, so a flood of events cannot hold the thread's message loop.
        for (int i = 0; i < 500 && g_main_context_iteration(context, FALSE); ++i) {
        }
        recordRects();
        for (NativeInput& input : pending)
            out.push_back(std::move(input));
        pending.clear();
    }

    void wait(int milliseconds) override
    {
        const HeldFailures held;
        GMainContext* context = g_main_context_default();
        GSource* timeout = g_timeout_source_new(static_cast<guint>(milliseconds > 0 ? milliseconds : 0));
        g_source_set_callback(
            timeout, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timeout, context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }

    // Another program destroyed the X window of a frame shown here, or one inside it (a desktop's
    // "destroy", xdotool windowkill); GDK has not heard yet. Its widgets are taken down now, while GDK
    // still counts the window as its own: torn down after GDK has heard, they reach for a frame clock
    // the window no longer has, and GDK warns of the window on the terminal. The window itself stays
    // known, gone, so that it is not made anew before the window layer has heard; it hears a close, as
    // from the close box, and the dialog ends as a close ends it.
    void destroyedOutside(GtkWidget* window)
    {
        const std::uintptr_t handle = handleOf(window);
        auto found = shown.find(handle);
        if (handle == 0 || found == shown.end() || found->second.gone)
            return;
        for (auto it = shown.begin(); it != shown.end();)
            it = it->second.state.top == handle && it->first != handle ? forget(it) : std::next(it);
        g_object_set_data(G_OBJECT(window), handleKey, nullptr);
        found->second.gone = true;
        found->second.mapped = false;
        found->second.fixed = nullptr; // nor are its children made anew
        {
            std::lock_guard<std::mutex> lock(rectMutex);
            desktopRects.erase(handle);
        }
        ++applying;
        gtk_widget_destroy(window);
        --applying;
        pending.push_back(inputOf(NativeInput::CloseAsked, handle));
    }

private:
    struct Shown {
        NativeState state;
        GtkWidget* widget = nullptr;
        GtkWidget* fixed = nullptr; // a frame's layout of its children
        bool mapped = false;        // a frame the X server shows
        bool gone = false;          // a frame another program destroyed: its widgets are no more
    };

    std::map<std::uintptr_t, Shown>::iterator forget(std::map<std::uintptr_t, Shown>::iterator it)
    {
        {
            std::lock_guard<std::mutex> lock(rectMutex);
            desktopRects.erase(it->first);
        }
        if (!it->second.gone)
            g_object_set_data(G_OBJECT(it->second.widget), handleKey, nullptr);
        return shown.erase(it);
    }

    // Lets GTK finish what it has to send, so windows taken down are gone from the screen.
    void settle()
    {
        if (GdkDisplay* display = gdk_display_get_default())
            gdk_display_flush(display);
        GMainContext* context = g_main_context_default();
        for (int i = 0; i < 500 && g_main_context_iteration(context, FALSE); ++i) {
        }
    }

    bool make(const NativeState& state)
    {
        Shown entry;
        entry.state = state;
        entry.state.text.clear();
        entry.state.visible = false;
        entry.state.enabled = true;
        entry.state.focused = false;
        entry.state.defaultButton = false;
        entry.state.active = false;
        entry.state.minimized = false;
        entry.state.foreground = false;
        entry.state.fontHeight = 0;
        entry.state.bold = false;
        entry.state.x = entry.state.y = -1;
        entry.state.width = entry.state.height = -1;
        GtkWidget* fixed = nullptr;
        if (state.kind == NativeKind::Frame) {
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
            fixed = gtk_fixed_new();
            gtk_container_add(GTK_CONTAINER(window), fixed);
            gtk_widget_show(fixed);
            g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
            g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), this);
            g_signal_connect(window, "key-release-event", G_CALLBACK(onKey), this);
            g_signal_connect(window, "focus-out-event", G_CALLBACK(onWindowFocusOut), this);
            g_signal_connect(window, "map-event", G_CALLBACK(onMapped), this);
            g_signal_connect(window, "unmap-event", G_CALLBACK(onUnmapped), this);
            g_object_set_data(G_OBJECT(window), presenterKey, this);
            entry.widget = window;
            entry.fixed = fixed;
        } else {
            auto top = shown.find(state.top);
            if (top == shown.end() || top->second.fixed == nullptr)
                return false; // its window is not shown: nor is it
            fixed = top->second.fixed;
            switch (state.kind) {
            case NativeKind::Button:
                entry.widget = gtk_button_new_with_label("");
                gtk_widget_set_can_default(entry.widget, TRUE);
                g_signal_connect(entry.widget, "clicked", G_CALLBACK(onClicked), this);
                break;
            case NativeKind::Edit:
                entry.widget = gtk_entry_new();
                g_signal_connect(entry.widget, "changed", G_CALLBACK(onEdited), this);
                break;
            case NativeKind::Label:
                entry.widget = gtk_label_new("");
                gtk_label_set_line_wrap(GTK_LABEL(entry.widget), TRUE);
                gtk_label_set_line_wrap_mode(GTK_LABEL(entry.widget), PANGO_WRAP_WORD_CHAR);
                gtk_label_set_xalign(GTK_LABEL(entry.widget), 0.0f);
                gtk_label_set_yalign(GTK_LABEL(entry.widget), 0.0f);
                break;
            case NativeKind::Separator:
                entry.widget = gtk_separator_new(state.width >= state.height ? GTK_ORIENTATION_HORIZONTAL
                                                                             : GTK_ORIENTATION_VERTICAL);
                break;
            case NativeKind::Animation: entry.widget = gtk_spinner_new(); break;
            case NativeKind::StatusBar: entry.widget = gtk_statusbar_new(); break;
            case NativeKind::Frame:
            case NativeKind::Panel: entry.widget = gtk_fixed_new(); break;
            }
            g_signal_connect(entry.widget, "focus-in-event", G_CALLBACK(onFocusIn), this);
            ++applying;
            gtk_fixed_put(GTK_FIXED(fixed), entry.widget, state.x, state.y);
            --applying;
            entry.state.x = state.x;
            entry.state.y = state.y;
        }
        g_object_set_data(G_OBJECT(entry.widget), handleKey, reinterpret_cast<gpointer>(state.handle));
        shown.emplace(state.handle, entry);
        return true;
    }

    GtkWidget* topWindow(const NativeState& state)
    {
        auto top = shown.find(state.top);
        return top != shown.end() ? top->second.widget : nullptr;
    }

    void apply(Shown& entry, const NativeState& next)
    {
        NativeState& now = entry.state;
        GtkWidget* widget = entry.widget;
        ++applying;
        if (next.text != now.text) {
            switch (next.kind) {
            case NativeKind::Frame: gtk_window_set_title(GTK_WINDOW(widget), toUtf8(next.text, false).c_str()); break;
            case NativeKind::Button: gtk_button_set_label(GTK_BUTTON(widget), toUtf8(next.text, true).c_str()); break;
            case NativeKind::Edit: gtk_entry_set_text(GTK_ENTRY(widget), toUtf8(next.text, false).c_str()); break;
            case NativeKind::Label: gtk_label_set_text(GTK_LABEL(widget), toUtf8(next.text, true).c_str()); break;
            case NativeKind::StatusBar: {
                const guint context = gtk_statusbar_get_context_id(GTK_STATUSBAR(widget), "text");
                gtk_statusbar_remove_all(GTK_STATUSBAR(widget), context);
                gtk_statusbar_push(GTK_STATUSBAR(widget), context, toUtf8(next.text, false).c_str());
                break;
            }
            default: break;
            }
        }
        if (next.kind == NativeKind::Frame) {
            if (next.x != now.x || next.y != now.y)
                gtk_window_move(GTK_WINDOW(widget), next.x, next.y);
            if (next.width != now.width || next.height != now.height)
                gtk_widget_set_size_request(entry.fixed, next.width, next.height);
        } else {
            if (next.x != now.x || next.y != now.y) {
                auto top = shown.find(next.top);
                if (top != shown.end())
                    gtk_fixed_move(GTK_FIXED(top->second.fixed), widget, next.x, next.y);
            }
            if (next.width != now.width || next.height != now.height) {
                gtk_widget_set_size_request(widget, next.width, next.height);
                if (next.kind == NativeKind::Separator)
                    gtk_orientable_set_orientation(GTK_ORIENTABLE(widget), next.width >= next.height
                                                                               ? GTK_ORIENTATION_HORIZONTAL
                                                                               : GTK_ORIENTATION_VERTICAL);
            }
        }
        if (next.kind == NativeKind::Label && (next.fontHeight != now.fontHeight || next.bold != now.bold)) {
            PangoAttrList* attributes = pango_attr_list_new();
            if (next.fontHeight > 0)
                pango_attr_list_insert(attributes, pango_attr_size_new_absolute(next.fontHeight * PANGO_SCALE));
            if (next.bold)
                pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
            gtk_label_set_attributes(GTK_LABEL(widget), attributes);
            pango_attr_list_unref(attributes);
        }
        if (next.enabled != now.enabled)
            gtk_widget_set_sensitive(widget, next.enabled ? TRUE : FALSE);
        if (next.kind == NativeKind::Animation && next.active != now.active) {
            if (next.active)
                gtk_spinner_start(GTK_SPINNER(widget));
            else
                gtk_spinner_stop(GTK_SPINNER(widget));
        }
        if (next.visible != now.visible)
            gtk_widget_set_visible(widget, next.visible ? TRUE : FALSE);
        if (next.kind == NativeKind::Frame && next.minimized != now.minimized) {
            if (next.minimized)
                gtk_window_iconify(GTK_WINDOW(widget));
            else
                gtk_window_deiconify(GTK_WINDOW(widget));
        }
        if (next.kind == NativeKind::Frame && next.foreground && !now.foreground && next.visible)
            gtk_window_present(GTK_WINDOW(widget));
        if (next.kind == NativeKind::Button && next.defaultButton != now.defaultButton) {
            GtkWidget* window = topWindow(next);
            if (next.defaultButton)
                gtk_widget_grab_default(widget);
            else if (window != nullptr && gtk_window_get_default_widget(GTK_WINDOW(window)) == widget)
                gtk_window_set_default(GTK_WINDOW(window), nullptr);
        }
        if (next.focused && !now.focused && next.kind != NativeKind::Frame && gtk_widget_get_can_focus(widget))
            gtk_widget_grab_focus(widget);
        --applying;
        now = next;
    }

    void recordRects()
    {
        std::lock_guard<std::mutex> lock(rectMutex);
        for (auto& entry : shown) {
            Shown& s = entry.second;
            auto top = shown.find(s.state.top);
            const bool showing =
                top != shown.end() && !top->second.gone && top->second.mapped && gtk_widget_get_mapped(s.widget);
            GdkWindow* topWindow = showing ? gtk_widget_get_window(top->second.widget) : nullptr;
            if (topWindow == nullptr) {
                desktopRects.erase(entry.first);
                continue;
            }
            GtkAllocation allocation{};
            gtk_widget_get_allocation(s.widget, &allocation);
            if (allocation.x < 0 || allocation.width <= 1 || allocation.height <= 1) {
                desktopRects.erase(entry.first); // not laid out yet
                continue;
            }
            int originX = 0, originY = 0, x = 0, y = 0;
            gdk_window_get_origin(topWindow, &originX, &originY);
            if (s.widget != top->second.widget &&
                !gtk_widget_translate_coordinates(s.widget, top->second.widget, 0, 0, &x, &y)) {
                desktopRects.erase(entry.first);
                continue;
            }
            unsigned long windowId = 0;
            if (s.widget == top->second.widget && GDK_IS_X11_WINDOW(topWindow))
                windowId = gdk_x11_window_get_xid(topWindow);
            desktopRects[entry.first] = DesktopRect{originX + x, originY + y, gtk_widget_get_allocated_width(s.widget),
                                                    gtk_widget_get_allocated_height(s.widget), windowId};
        }
    }

    Shown* entryOf(GtkWidget* widget)
    {
        auto found = shown.find(handleOf(widget));
        return found != shown.end() ? &found->second : nullptr;
    }

    static gboolean onDelete(GtkWidget* window, GdkEvent*, gpointer self)
    {
        auto* presenter = static_cast<GtkPresenter*>(self);
        if (const std::uintptr_t handle = handleOf(window))
            presenter->pending.push_back(inputOf(NativeInput::CloseAsked, handle));
        return TRUE; // the window layer decides whether the window goes
    }

    static gboolean onKey(GtkWidget* window, GdkEventKey* event, gpointer self)
    {
        auto* presenter = static_cast<GtkPresenter*>(self);
        const int key = virtualKey(event->keyval);
        const std::uintptr_t top = handleOf(window);
        if (key == 0 || top == 0)
            return FALSE;
        std::uintptr_t target = handleOf(gtk_window_get_focus(GTK_WINDOW(window)));
        if (target == 0)
            target = top;
        presenter->pending.push_back(
            inputOf(event->type == GDK_KEY_PRESS ? NativeInput::KeyDown : NativeInput::KeyUp, target, key));
        return dialogKey(key) ? TRUE : FALSE;
    }

    // Keys held while the window loses the keyboard come up, or they would stay down for the model.
    static gboolean onWindowFocusOut(GtkWidget* window, GdkEvent*, gpointer self)
    {
        auto* presenter = static_cast<GtkPresenter*>(self);
        if (const std::uintptr_t top = handleOf(window))
            for (int key : {0x10, 0x11, 0x12})
                presenter->pending.push_back(inputOf(NativeInput::KeyUp, top, key));
        return FALSE;
    }

    static gboolean onMapped(GtkWidget* window, GdkEvent*, gpointer self)
    {
        Shown* entry = static_cast<GtkPresenter*>(self)->entryOf(window);
        if (entry == nullptr)
            return FALSE;
        entry->mapped = true;
        // Brought to the front before the server showed it: only now can it take the keyboard.
        if (entry->state.foreground)
            gtk_window_present(GTK_WINDOW(window));
        return FALSE;
    }

    static gboolean onUnmapped(GtkWidget* window, GdkEvent*, gpointer self)
    {
        if (Shown* entry = static_cast<GtkPresenter*>(self)->entryOf(window))
            entry->mapped = false;
        return FALSE;
    }

    static void onClicked(GtkButton* button, gpointer self)
    {
        auto* presenter = static_cast<GtkPresenter*>(self);
        const std::uintptr_t handle = handleOf(GTK_WIDGET(button));
        if (presenter->applying == 0 && handle != 0)
            presenter->pending.push_back(inputOf(NativeInput::Clicked, handle));
    }

    static void onEdited(GtkEditable* editable, gpointer self)
    {
        auto* presenter = static_cast<GtkPresenter*>(self);
        Shown* entry = presenter->entryOf(GTK_WIDGET(editable));
        if (presenter->applying != 0 || entry == nullptr)
            return;
        NativeInput input = inputOf(NativeInput::TextEdited, entry->state.handle);
        input.text = toLatin1(gtk_entry_get_text(GTK_ENTRY(editable)));
        entry->state.text = input.text; // shown already
        presenter->pending.push_back(std::move(input));
    }

    static gboolean onFocusIn(GtkWidget* widget, GdkEvent*, gpointer self)
    {
        auto* presenter = static_cast<GtkPresenter*>(self);
        Shown* entry = presenter->entryOf(widget);
        if (presenter->applying != 0 || entry == nullptr || entry->state.focused)
            return FALSE;
        for (auto& other : presenter->shown)
            if (other.second.state.top == entry->state.top)
                other.second.state.focused = false;
        entry->state.focused = true; // shown already
        presenter->pending.push_back(inputOf(NativeInput::FocusTaken, entry->state.handle));
        return FALSE;
    }

    std::map<std::uintptr_t, Shown> shown;
    std::vector<NativeInput> pending;
    int applying = 0; // changes made here raise no input
};

// A message box's wait: ended by a termination request, or by another program destroying the box.
struct BoxWait {
    GtkWidget* dialog;
    bool ended = false;     // a termination request closed it
    bool destroyed = false; // another program destroyed its window
};

// Another program may destroy a window of ours at any moment (a desktop's "destroy", xdotool
// windowkill). GDK hears of it as the server's DestroyNotify and takes the widget down after the fact,
// warning on the terminal, and whoever waited for the window is not told. Seen here first, the
// top-level widget is taken down before GDK takes note, by whoever waits for it. The requests about the
// window that this sends fail, as do those sent before its end was heard (see HeldFailures).
GdkFilterReturn onWindowSystemEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != DestroyNotify)
        return GDK_FILTER_CONTINUE;
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* window = gdk_x11_window_lookup_for_display(display, event->xdestroywindow.window);
    if (window == nullptr || gdk_window_is_destroyed(window))
        return GDK_FILTER_CONTINUE; // not GDK's, or destroyed by GDK itself
    gpointer user = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(window), &user);
    if (user == nullptr)
        return GDK_FILTER_CONTINUE;
    auto* top = static_cast<GtkWidget*>(user);
    auto* presenter = static_cast<GtkPresenter*>(g_object_get_data(G_OBJECT(top), presenterKey));
    auto* box = static_cast<BoxWait*>(g_object_get_data(G_OBJECT(top), boxKey));
    if (presenter == nullptr && box == nullptr)
        return GDK_FILTER_CONTINUE;
    if (presenter != nullptr) {
        presenter->destroyedOutside(top);
    } else {
        box->destroyed = true;
        gtk_widget_destroy(top); // its run ends
    }
    return GDK_FILTER_CONTINUE; // GDK lets go of the window it has destroyed
}

// A termination request ends the box's wait (see runBox).
gboolean onCloseRequest(gint, GIOCondition, gpointer data)
{
    auto* wait = static_cast<BoxWait*>(data);
    wait->ended = true;
    gtk_dialog_response(GTK_DIALOG(wait->dialog), GTK_RESPONSE_DELETE_EVENT);
    return G_SOURCE_REMOVE;
}

GtkMessageType messageTypeOf(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Error: return GTK_MESSAGE_ERROR;
    case MessageBox::Icon::Warning: return GTK_MESSAGE_WARNING;
    case MessageBox::Icon::Information: return GTK_MESSAGE_INFO;
    case MessageBox::Icon::Question: return GTK_MESSAGE_QUESTION;
    default: return GTK_MESSAGE_OTHER; // no icon
    }
}

// The box as GTK's message dialog, not yet shown. Each button answers its index; the caller's ids may be
// anything.
GtkWidget* makeBoxDialog(const MessageBox& box)
{
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageTypeOf(box.icon), GTK_BUTTONS_NONE,
                                               "%s", box.text.c_str());
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_title(window, box.caption.c_str());
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    for (std::size_t i = 0; i < box.buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), box.buttons[i].text.c_str(), static_cast<gint>(i));
    if (box.defaultButton >= 0 && box.defaultButton < static_cast<int>(box.buttons.size())) {
        // Enter chooses the default button wherever the focus starts: it starts on that button.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), box.defaultButton);
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), box.defaultButton))
            gtk_widget_grab_focus(button);
    }
    return dialog;
}

// Placed before it is shown, from the size it asks for, so it never appears elsewhere first.
void moveBoxIntoPlace(GtkWidget* dialog, const Rect& screen, const Rect& game)
{
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(dialog, nullptr, &natural);
    const Rect place = placeBox(screen, game, natural.width, natural.height);
    gtk_window_move(GTK_WINDOW(dialog), place.x, place.y);
}

// Makes the box a transient window of the X window `owner` (the game's), so a window manager keeps it
// over the game. Answers the owner as GDK knows it, for the caller to let go of once the box has gone;
// null for none.
GdkWindow* keepOverOwner(GtkWidget* dialog, unsigned long owner)
{
    gtk_widget_realize(dialog);
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* own = gtk_widget_get_window(dialog);
    GdkWindow* parent = nullptr;
    if (owner != 0 && own != nullptr && GDK_IS_X11_DISPLAY(display))
        parent = gdk_x11_window_foreign_new_for_display(display, owner);
    if (parent != nullptr)
        gdk_window_set_transient_for(own, parent);
    return parent;
}

// Shown and given the keyboard, so Enter and Esc answer it even where no window manager hands the
// keyboard to a new window. The request carries no time of a user's event: GTK would give the last
// event it saw, and the X server ignores a request older than the focus's last change (the game's
// window taking it).
void showWithKeyboard(GtkWidget* dialog)
{
    gtk_widget_show(dialog);
    if (GdkWindow* shown = gtk_widget_get_window(dialog))
        gdk_window_focus(shown, GDK_CURRENT_TIME);
}

// A termination request (a logout, Ctrl+C) closes the box as its close box does, so the game's orderly
// end runs instead of waiting for a player who has gone: the source that hears it for the box's wait,
// attached; null where no request can come.
GSource* hearCloseRequests(BoxWait& wait)
{
    const int requestDescriptor = closeRequestDescriptor();
    if (requestDescriptor < 0)
        return nullptr;
    GSource* request = g_unix_fd_source_new(requestDescriptor, G_IO_IN);
    g_source_set_callback(request, G_SOURCE_FUNC(onCloseRequest), &wait, nullptr);
    g_source_attach(request, nullptr);
    return request;
}

// Runs the box until it is answered, or goes unanswered, and answers the chosen button's id. A
// termination request closes it as its close box does, and so does another program that destroys the
// box's window; a box that must be answered goes unanswered then.
int runBox(const MessageBox& box, BoxWait& wait)
{
    g_object_set_data(G_OBJECT(wait.dialog), boxKey, &wait);
    GSource* request = hearCloseRequests(wait);
    const int count = static_cast<int>(box.buttons.size());
    int answer = kBoxClosedUnanswered;
    for (;;) {
        const gint response = gtk_dialog_run(GTK_DIALOG(wait.dialog));
        if (response >= 0 && response < count) {
            answer = box.buttons[static_cast<std::size_t>(response)].id;
            break;
        }
        // Esc or the close box: the escape button's answer. A box without one must be answered.
        if (box.escapeButton >= 0 && box.escapeButton < count) {
            answer = box.buttons[static_cast<std::size_t>(box.escapeButton)].id;
            break;
        }
        if (response != GTK_RESPONSE_DELETE_EVENT || wait.ended || wait.destroyed)
            break; // the dialog went away by other means, or nobody is left to answer it
    }
    if (request != nullptr) {
        g_source_destroy(request);
        g_source_unref(request);
    }
    return answer;
}

// Takes the box down, unless it went with its window, and lets go of its owner: the box leaves the
// screen before the game draws again.
void takeBoxDown(const BoxWait& wait, GdkWindow* owner)
{
    if (!wait.destroyed) {
        g_object_set_data(G_OBJECT(wait.dialog), boxKey, nullptr);
        gtk_widget_destroy(wait.dialog);
    }
    if (owner != nullptr)
        g_object_unref(owner);
    while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
    }
    gdk_display_flush(gdk_display_get_default());
}

} // namespace

bool startGtk()
{
    // Without the toolkit's library the native windows live in the window model alone.
    if (openGtkLibrary() == nullptr)
        return false;
    // The program's number formats stay the C locale's.
    gtk_disable_setlocale();
    if (gtk_init_check(nullptr, nullptr) == FALSE)
        return false;
    detail::watchDisplayAgain();
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        gdk_window_add_filter(nullptr, onWindowSystemEvent, nullptr);
    // Controls are placed at the sizes the window layer measured: buttons and the status bar give up
    // the theme's generous padding so their texts fit those sizes.
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style,
                                    "button { padding: 1px 4px; min-height: 0; min-width: 0; }"
                                    " statusbar { padding: 0 4px; margin: 0; }",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(style),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(style);
    return true;
}

std::unique_ptr<ToolkitPresenter> makeGtkPresenter()
{
    return std::make_unique<GtkPresenter>();
}

void wakeGtk()
{
    g_main_context_wakeup(g_main_context_default());
}

int showGtkMessageBox(const MessageBox& box, const Rect& screen, const Rect& game, unsigned long owner)
{
    const HeldFailures held;
    GtkWidget* dialog = makeBoxDialog(box);
    moveBoxIntoPlace(dialog, screen, game);
    GdkWindow* ownerWindow = keepOverOwner(dialog, owner);
    showWithKeyboard(dialog);
    BoxWait wait{dialog};
    const int answer = runBox(box, wait);
    takeBoxDown(wait, ownerWindow);
    return answer;
}

unsigned long desktopWindowId(std::uintptr_t handle)
{
    std::lock_guard<std::mutex> lock(rectMutex);
    auto found = desktopRects.find(handle);
    return found != desktopRects.end() ? found->second.windowId : 0;
}

} // namespace compat::host
