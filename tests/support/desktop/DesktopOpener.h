// A PATH that holds only a folder of the test's own, with or without a stand-in for the desktop's
// opener (xdg-open): without it no web page can be opened; the stand-in succeeds and leaves a mark
// beside itself once it has run. The PATH before is put back when the object goes.
#pragma once

#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

class DesktopOpenerOnPath {
public:
    explicit DesktopOpenerOnPath(bool present)
    {
        const char* before = std::getenv("PATH");
        hadPath = before != nullptr;
        oldPath = hadPath ? before : "";
        if (present) {
            const std::string opener = folder.file("xdg-open");
            writeFile(opener, "#!/bin/sh\n: > \"$0.ran\"\n");
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        setenv("PATH", folder.path().c_str(), 1);
    }
    ~DesktopOpenerOnPath()
    {
        if (hadPath)
            setenv("PATH", oldPath.c_str(), 1);
        else
            unsetenv("PATH");
    }
    DesktopOpenerOnPath(const DesktopOpenerOnPath&) = delete;
    DesktopOpenerOnPath& operator=(const DesktopOpenerOnPath&) = delete;

    // Whether the stand-in ran, waiting for it at most five seconds (it is not the game's child).
    bool ran() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(folder.file("xdg-open.ran"))) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    TempDir folder;
    bool hadPath = false;
    std::string oldPath;
};

} // namespace testsupport
