#include "compat/host/window/SdlBoxProcess.h"

#include "compat/host/CloseSignals.h"
#include "compat/host/Host.h"
#include "compat/host/window/BoxLines.h"
#include "compat/host/window/SdlBoxKeyboard.h"
#include "compat/host/x11/XConnection.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
// Last: its macros (None, Bool, Status) would rewrite names above.
#include <X11/Xlib.h>

extern char** environ;

std::atomic<pid_t> compat::host::hooks::boxProcess{0};

namespace compat::host {

namespace {

// Set, to the game's process id, in the environment of the process started to show a box; that
// process then does nothing else.
constexpr char kRole[] = "QUARRYTIDE_SHOW_BOX";
// The box process's exit when SDL could not show the box, and when it was asked for nonsense.
constexpr int kNotShown = 3;
constexpr int kBadRequest = 4;
// The box process's answer when the box showed and went without a button: its close box, or another
// program took its window away.
constexpr char kClosed[] = "closed";

// SDL's box on X writes with the font set this pattern names, in the locale the environment names, and
// stands its text one line's height and two pixels in from each side.
constexpr char kSdlBoxFont[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
// Where that font cannot be measured: the widest a character and the tallest a line of a 12-point font
// is at 100 dots per inch, so that no line comes out wider than measured.
constexpr int kWidestCharacter = 17;
constexpr int kTallestLine = 17;

// The request: the box's fields one after another, each as its length, a colon and its bytes.
void put(std::string& out, const std::string& field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

bool take(const std::string& in, std::size_t& at, std::string& field)
{
    const std::size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 9)
        return false;
    std::size_t length = 0;
    for (std::size_t i = at; i < colon; ++i) {
        if (in[i] < '0' || in[i] > '9')
            return false;
        length = length * 10 + static_cast<std::size_t>(in[i] - '0');
    }
    if (length > in.size() - colon - 1)
        return false;
    field.assign(in, colon + 1, length);
    at = colon + 1 + length;
    return true;
}

bool parseNumber(const std::string& text, long& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    number = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool takeNumber(const std::string& in, std::size_t& at, long& number)
{
    std::string field;
    return take(in, at, field) && parseNumber(field, number);
}

std::string encode(const SDL_MessageBoxData& box, int widest)
{
    std::string out;
    put(out, std::to_string(widest));
    put(out, std::to_string(box.flags));
    put(out, box.title != nullptr ? box.title : "");
    put(out, box.message != nullptr ? box.message : "");
    put(out, std::to_string(box.numbuttons));
    for (int i = 0; i < box.numbuttons; ++i) {
        put(out, std::to_string(box.buttons[i].flags));
        put(out, std::to_string(box.buttons[i].buttonid));
        put(out, box.buttons[i].text != nullptr ? box.buttons[i].text : "");
    }
    return out;
}

// Reads everything until the other end closes; false on an error.
bool readAll(int fd, std::string& out)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0)
            out.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0)
            return true;
        else if (errno != EINTR)
            return false;
    }
}

// Waits until the box's process has answered (or ended) or a termination request has come; true for
// the request. The process is then still there.
bool requestedBeforeAnswer(int answerEnd)
{
    const int request = closeRequestDescriptor();
    pollfd watched[2] = {{answerEnd, POLLIN, 0}, {request, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, request >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || watched[0].revents != 0)
            return false;
        if (watched[1].revents != 0)
            return true;
    }
}

// What the box's close box answers: its Esc button's id, -1 where it has none.
int closeAnswer(const SDL_MessageBoxData& box)
{
    for (int i = 0; i < box.numbuttons; ++i)
        if ((box.buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0)
            return box.buttons[i].buttonid;
    return -1;
}

void endGroup(int)
{
    ::kill(0, SIGKILL);
}

// Set by SDL's child when the box's window or its connection was taken from it; in memory the box
// process shares with that child.
volatile sig_atomic_t* boxTakenAway = nullptr;

[[noreturn]] void endTakenAway()
{
    if (boxTakenAway != nullptr)
        *boxTakenAway = 1;
    ::_exit(kNotShown);
}

int takenAwayByError(Display*, XErrorEvent*)
{
    endTakenAway();
}

int takenAwayWithConnection(Display*)
{
    endTakenAway();
}

// SDL's box knows no failure of its own: another program that destroys its window has the next
// drawing fail (BadDrawable), one that kills its connection (XKillClient) has its next look fail, and
// Xlib's own handlers then print the failure and end SDL's child. SDL's child inherits the handlers of
// the box process, which it forks: these end it quietly instead, and note that the box was taken away,
// so that the game hears an unanswered box, not one nobody saw.
void takeBoxFailures()
{
    void* shared = ::mmap(nullptr, sizeof *boxTakenAway, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared != MAP_FAILED) {
        boxTakenAway = static_cast<volatile sig_atomic_t*>(shared);
        *boxTakenAway = 0;
    }
    XSetErrorHandler(takenAwayByError);
    XSetIOErrorHandler(takenAwayWithConnection);
}

// The box process: reads the box on its standard input, shows it, writes the answer on its standard
// output and ends without running anything of the program it is a copy of.
[[noreturn]] void serveBox(pid_t game)
{
    ::unsetenv(kRole);
    // A box nobody waits for goes: the game's end ends this process, and SDL's child in its group.
    ::signal(SIGTERM, endGroup);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != game)
        ::_exit(kBadRequest); // the game ended before this process could follow it
    std::string request;
    if (!readAll(STDIN_FILENO, request))
        ::_exit(kBadRequest);
    std::size_t at = 0;
    long widest = 0, flags = 0, count = 0;
    std::string title, message;
    if (!takeNumber(request, at, widest) || !takeNumber(request, at, flags) || !take(request, at, title) ||
        !take(request, at, message) || !takeNumber(request, at, count) || count < 0 || count > 64)
        ::_exit(kBadRequest);
    std::vector<std::string> texts(static_cast<std::size_t>(count));
    std::vector<SDL_MessageBoxButtonData> buttons(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        long buttonFlags = 0, id = 0;
        if (!takeNumber(request, at, buttonFlags) || !takeNumber(request, at, id) || !take(request, at, texts[i]))
            ::_exit(kBadRequest);
        buttons[i] = {static_cast<Uint32>(buttonFlags), static_cast<int>(id), texts[i].c_str()};
    }
    SDL_MessageBoxData box{};
    box.flags = static_cast<Uint32>(flags);
    box.title = title.c_str();
    const std::string lines = fitSdlBoxMessage(message, static_cast<int>(std::min<long>(widest, 1 << 20)), true);
    box.message = lines.c_str();
    box.numbuttons = static_cast<int>(count);
    box.buttons = buttons.data();
    int answer = -1;
    bool shown = false;
    {
        const SdlBoxKeyboard keyboard(title); // watching before the box can show
        takeBoxFailures();
        shown = SDL_ShowMessageBox(&box, &answer) == 0;
    } // the keyboard is back where it was before the game hears the answer
    const bool takenAway = boxTakenAway != nullptr && *boxTakenAway != 0;
    if (!shown && !takenAway)
        ::_exit(kNotShown);
    // SDL answers -1 for its close box; no button of the game's has that id.
    const std::string text = shown && answer != -1 ? std::to_string(answer) : std::string(kClosed);
    const bool written = ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : kNotShown);
}

// Runs before main in every copy of the program; only the box process stops here.
__attribute__((constructor(101))) void serveBoxWhenAsked()
{
    const char* role = std::getenv(kRole);
    long game = 0;
    if (role != nullptr && parseNumber(role, game) && game > 0)
        serveBox(static_cast<pid_t>(game));
}

} // namespace

std::string fitSdlBoxMessage(const std::string& message, int widest, bool measureOnScreen)
{
    if (widest <= 0)
        return message;
    const auto unmeasured = [&] {
        return breakIntoLines(message, widest - 2 * (kTallestLine + 2), widestCharacterMeasure(kWidestCharacter));
    };
    if (!measureOnScreen)
        return unmeasured();
    const x::Connection connection;
    Display* display = connection.get();
    if (display == nullptr)
        return unmeasured();
    // The font set SDL's box will make, made the way it makes it.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current != nullptr ? current : "C";
    std::setlocale(LC_ALL, "");
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    XFontSet fonts = XCreateFontSet(display, kSdlBoxFont, &missing, &missingCount, &fallback);
    if (missing != nullptr)
        XFreeStringList(missing);
    std::string lines;
    if (fonts != nullptr) {
        // SDL's line height is its tallest line's, and two pixels; no line is taller than the set's tallest.
        const int lineHeight = XExtentsOfFontSet(fonts)->max_logical_extent.height + 2;
        lines = breakIntoLines(message, widest - 2 * lineHeight, [fonts](std::string_view text) {
            XRectangle ink{}, logical{};
            Xutf8TextExtents(fonts, text.data(), static_cast<int>(text.size()), &ink, &logical);
            return static_cast<int>(logical.width);
        });
        XFreeFontSet(display, fonts);
    } else {
        lines = unmeasured();
    }
    std::setlocale(LC_ALL, locale.c_str());
    return lines;
}

std::optional<int> showSdlBoxInOwnProcess(const SDL_MessageBoxData& box, int widest)
{
    const std::string request = encode(box, widest);
    std::vector<std::string> settings;
    const std::size_t roleLength = std::strlen(kRole);
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, kRole, roleLength) != 0 || (*entry)[roleLength] != '=')
            settings.emplace_back(*entry);
    settings.push_back(std::string(kRole) + "=" + std::to_string(::getpid()));
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);

    // Plain descriptors, closed by hand: the child's end is handed to the spawn as its standard input
    // and output and closed here once the spawn has handed it on; ours once the reply is read.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // A group of its own, with SDL's child in it, so the whole box can be ended at once; and no signal
    // this thread blocks is blocked there.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    char name[] = "quarrytide-box";
    char* arguments[] = {name, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, arguments, environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    hooks::boxProcess = pid;

    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t wrote = ::send(ends[0], request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break; // the process has gone, and answers nothing
        sent += static_cast<std::size_t>(wrote);
    }
    ::shutdown(ends[0], SHUT_WR);
    // As long as the player takes: the process ends when the box does. A termination request closes the
    // box as its close box would, so the game's orderly end runs instead of waiting for a player who
    // has gone: the process and SDL's child in its group end, and the box with them.
    std::string reply;
    const bool requested = requestedBeforeAnswer(ends[0]);
    if (requested)
        ::kill(-pid, SIGKILL);
    const bool read = readAll(ends[0], reply);
    ::close(ends[0]);
    hooks::boxProcess = 0; // before it is reaped, so its number is never another's when a test ends it
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    long answer = -1;
    if (requested || (read && reply == kClosed)) {
        const int closed = closeAnswer(box);
        return closed >= 0 ? closed : kBoxClosedUnanswered;
    }
    if (!read || !parseNumber(reply, answer))
        return -1; // SDL could not show it there, or the box's process was ended without an answer
    return static_cast<int>(answer);
}

} // namespace compat::host
