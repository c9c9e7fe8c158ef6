// A run directory of a test's own, for starting the game with a data set that differs from the staged
// one: the program is copied into it (it reads its installation script, setup.reg, from its own folder,
// which the kernel reports with links resolved), every other entry of the staged run directory is linked,
// and single files are left out or replaced.
#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class OwnRunDirectory {
public:
    // `changes` maps a path below the run directory ("layout/base.xml", "setup.reg") to its new
    // content, or to nothing to leave it out. Only files one folder deep or at the top are changed.
    OwnRunDirectory(const std::string& program, const std::filesystem::path& folder,
                    const std::map<std::string, std::optional<std::string>>& changes = {})
        : folder_(folder)
    {
        const std::filesystem::path staged = std::filesystem::path(program).parent_path();
        std::filesystem::create_directories(folder_);
        for (const auto& entry : std::filesystem::directory_iterator(staged)) {
            const std::string name = entry.path().filename().string();
            const std::filesystem::path target = folder_ / name;
            if (entry.path() == std::filesystem::path(program)) {
                std::filesystem::copy_file(entry.path(), target);
            } else if (changed(changes, name + "/")) {
                // A folder with a changed file: a folder of its own, its other files linked.
                std::filesystem::create_directory(target);
                for (const auto& inner : std::filesystem::directory_iterator(entry.path())) {
                    const std::string path = name + "/" + inner.path().filename().string();
                    if (changes.count(path) == 0)
                        std::filesystem::create_symlink(inner.path(), target / inner.path().filename());
                }
            } else if (changes.count(name) == 0) {
                std::filesystem::create_symlink(entry.path(), target);
            }
        }
        for (const auto& [path, content] : changes) {
            if (content)
                writeFile((folder_ / path).string(), *content);
        }
        program_ = (folder_ / std::filesystem::path(program).filename()).string();
    }

    const std::string& program() const { return program_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The staged installation script with the update check's address replaced.
    static std::string setupWithUpdateUrl(const std::string& program, const std::string& url)
    {
        std::string script = readFile((std::filesystem::path(program).parent_path() / "setup.reg").string());
        const std::string key = "\"updateurl\"=\"";
        const std::size_t start = script.find(key);
        if (start != std::string::npos) {
            const std::size_t end = script.find('"', start + key.size());
            script.replace(start + key.size(), end - start - key.size(), url);
        }
        return script;
    }

private:
    static bool changed(const std::map<std::string, std::optional<std::string>>& changes, const std::string& prefix)
    {
        for (const auto& change : changes)
            if (change.first.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    std::filesystem::path folder_;
    std::string program_;
};

} // namespace testsupport
