// A home of this process's own: HOME and the XDG folders point into a fresh temporary folder, so that
// neither a test nor a tool, nor the game either starts, reads or writes the home of whoever runs it.
// The registry follows the XDG config folder there (a QUARRYTIDE_REGISTRY of the caller's is dropped),
// and TMPDIR points into it too, so whatever the process leaves in temporary folders goes with it.
// The X server's cookie stays where it was, so a display that needs it can still be reached.
// The folder is removed when the object goes (unless kept), by the process that made it only: a child
// made by fork that ends through exit leaves it to its parent.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class ScratchHome {
public:
    // The folder is $TMPDIR/quarrytide-<name>-XXXXXX.
    explicit ScratchHome(const std::string& name)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / ("quarrytide-" + name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("no temporary folder for a home of our own");
            std::abort(); // running on would use the real home
        }
        path_ = pattern;
        const char* home = std::getenv("HOME");
        if (std::getenv("XAUTHORITY") == nullptr && home != nullptr && *home != '\0')
            setenv("XAUTHORITY", (std::filesystem::path(home) / ".Xauthority").c_str(), 1);
        setenv("HOME", path_.c_str(), 1);
        static const char* const folders[][2] = {{"XDG_DATA_HOME", ".local/share"}, {"XDG_CONFIG_HOME", ".config"},
                                                 {"XDG_CACHE_HOME", ".cache"},      {"XDG_STATE_HOME", ".local/state"},
                                                 {"XDG_RUNTIME_DIR", "runtime"},    {"TMPDIR", "tmp"}};
        for (const auto& folder : folders) {
            const std::filesystem::path place = path_ / folder[1];
            std::error_code ignored;
            std::filesystem::create_directories(place, ignored);
            setenv(folder[0], place.c_str(), 1);
        }
        ::chmod((path_ / "runtime").c_str(), 0700);
        // The permission cases run parts of a test as another user (tests/support/files/Unprivileged.h): that
        // user may walk into the home, and the temporary folder is shared by every user as /tmp is.
        ::chmod(path_.c_str(), 0755);
        ::chmod((path_ / "tmp").c_str(), 01777);
        unsetenv("QUARRYTIDE_REGISTRY");
    }
    ~ScratchHome()
    {
        if (kept_ || ::getpid() != owner_)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder stays, to be looked at.
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    pid_t owner_ = ::getpid();
    bool kept_ = false;
};

} // namespace testsupport
