#include "frontend/app/entry/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {

bool outputClosed = false;

} // namespace

void holdStandardStreams()
{
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF)
            continue;
        if (stream == STDOUT_FILENO)
            outputClosed = true;
        // The lowest free number is the closed stream's own, the ones below it being open already. Held
        // for the life of the process on purpose, with no owner: the kernel lets it go however the
        // process ends.
        const int held = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != stream)
            ::close(held);
    }
}

bool standardOutputWasClosed()
{
    return outputClosed;
}
