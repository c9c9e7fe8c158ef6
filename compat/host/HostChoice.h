// The host this process chose (Host.cpp). Private to compat/host, whose test hooks make the next use
// choose again.
#pragma once

#include "compat/host/Host.h"

#include <memory>
#include <mutex>

namespace compat::host::detail {

extern std::mutex choiceMutex;
// Null until the first use of the host chooses one.
extern std::unique_ptr<Host> chosen;

} // namespace compat::host::detail
