#include "compat/win32/system/notify/messagebox.h"

#include "compat/host/Host.h"
#include "compat/win32/hook_points.h"
#include "compat/win32/system/notify/debug.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

bool (*compat::win32::hooks::messageBox)(const char*, const char*, UINT, int&) = nullptr;

namespace {

// Boxes on the desktop now (each thread may show its own), and whether one has taken the keyboard that
// has not yet come back to the shown window.
std::atomic<int> boxesUp{0};
std::atomic<bool> keyboardAway{false};

// Counts a box for its time on the desktop; one a desktop showed leaves the keyboard away after it.
class BoxOnDesktop {
public:
    BoxOnDesktop() { ++boxesUp; }
    ~BoxOnDesktop()
    {
        if (shown)
            keyboardAway = true;
        --boxesUp;
    }
    BoxOnDesktop(const BoxOnDesktop&) = delete;
    BoxOnDesktop& operator=(const BoxOnDesktop&) = delete;

    bool shown = false;
};

int defaultAnswer(UINT type)
{
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},         // MB_OK
        {IDOK, IDCANCEL, IDCANCEL}, // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO}, {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT set = type & 0xF;
    UINT button = (type >> 8) & 0xF;
    if (set > 5)
        set = 0;
    if (button > 2)
        button = 0;
    return buttons[set][button];
}

// The box the desktop shows for a Win32 type: its buttons in order, Enter on the default one, Esc on
// Cancel (or on the only button), and none for yes/no and abort/retry/ignore, which must be answered.
compat::host::MessageBox describe(LPCSTR text, LPCSTR caption, UINT type)
{
    static const std::vector<std::vector<int>> sets = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL},
    };
    static const char* const names[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    compat::host::MessageBox box;
    box.caption = caption != nullptr ? caption : "";
    box.text = text != nullptr ? text : "";
    switch (type & 0xF0) {
    case MB_ICONERROR: box.icon = compat::host::MessageBox::Icon::Error; break;
    case MB_ICONQUESTION: box.icon = compat::host::MessageBox::Icon::Question; break;
    case MB_ICONWARNING: box.icon = compat::host::MessageBox::Icon::Warning; break;
    case MB_ICONINFORMATION: box.icon = compat::host::MessageBox::Icon::Information; break;
    default: break;
    }
    UINT set = type & 0xF;
    if (set >= sets.size())
        set = 0;
    for (int id : sets[set]) {
        if (id == IDCANCEL || sets[set].size() == 1)
            box.escapeButton = static_cast<int>(box.buttons.size());
        box.buttons.push_back({id, names[id]});
    }
    const int wanted = static_cast<int>((type >> 8) & 0xF);
    box.defaultButton = wanted < static_cast<int>(box.buttons.size()) ? wanted : 0;
    return box;
}

// Asks the desktop; -1 when there is none (a headless host, or no host could start).
int askHost(const compat::host::MessageBox& box)
{
    try {
        return compat::host::current().showMessageBox(box);
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    int scripted = 0;
    if (compat::win32::hooks::messageBox != nullptr && compat::win32::hooks::messageBox(text, caption, type, scripted))
        return scripted;
    // The box is modal for its caller only: other threads may show boxes of their own meanwhile.
    BoxOnDesktop onDesktop;
    const int answer = askHost(describe(text, caption, type));
    onDesktop.shown = answer >= 0 || answer == compat::host::kBoxClosedUnanswered;
    if (!onDesktop.shown) {
        // Nobody saw the box (no desktop): its text goes to standard error instead, so it is not lost.
        const std::string line = std::string("Message box \"") + (caption != nullptr ? caption : "") +
                                 "\": " + (text != nullptr ? text : "") + "\n";
        OutputDebugStringA(line.c_str());
    }
    return answer >= 0 ? answer : defaultAnswer(type);
}

bool compat::win32::keyboardWithOwnBox()
{
    return boxesUp.load() > 0 || keyboardAway.load();
}

void compat::win32::detail::keyboardBackFromBox()
{
    if (boxesUp.load() == 0)
        keyboardAway = false;
}

std::string compat::win32::boxText(const wchar_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    return MessageBoxA(owner, compat::win32::boxText(text).c_str(), compat::win32::boxText(caption).c_str(), type);
}
