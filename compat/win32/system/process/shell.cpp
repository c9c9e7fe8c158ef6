#include "compat/win32/system/process/shell.h"

#include "compat/win32/hook_points.h"
#include "compat/win32/unique_fd.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <cstring>
#include <string>
#include <vector>

bool (*compat::win32::hooks::shellOpen)(const std::vector<std::string>&) = nullptr;

namespace {

HINSTANCE result(std::intptr_t value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

// Starts the opener detached: an intermediate child starts it and exits at once, so the opener is
// nobody's child and leaves no zombie behind. Everything is prepared before forking; the children only
// call functions that are safe after a fork in a threaded program.
bool spawnDetached(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    compat::UniqueFd readEnd(pipeFds[0]);
    compat::UniqueFd writeEnd(pipeFds[1]);
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            char failed = 1;
            (void)!write(writeEnd.get(), &failed, 1);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    writeEnd.reset();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; a byte means the opener could not be started.
    char failed = 0;
    ssize_t got;
    do {
        got = read(readEnd.get(), &failed, 1);
    } while (got < 0 && errno == EINTR);
    readEnd.reset();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, int)
{
    if (verb != nullptr && verb[0] != '\0' && std::strcmp(verb, "open") != 0)
        return result(31);
    if (file == nullptr || file[0] == '\0')
        return result(2);
    std::vector<std::string> arguments{"xdg-open", file};
    if (parameters != nullptr && parameters[0] != '\0')
        arguments.emplace_back(parameters);
    if (compat::win32::hooks::shellOpen != nullptr && compat::win32::hooks::shellOpen(arguments))
        return result(42);
    return spawnDetached(arguments) ? result(42) : result(31);
}
