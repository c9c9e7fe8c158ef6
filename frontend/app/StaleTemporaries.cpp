/*
 * Removes stale partial files from the player's data, saved-game and statistics folders and from
 * the settings file's folder, and returns how many were removed in all.
 */
#include "frontend/app/StaleTemporaries.h"

#include "compat/win32/atomic_file.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/window/userdata.h"
#include "runtime/streams/PlayerFile.h"

#include <filesystem>
#include <string>

int removeStaleTemporaries()
{
    int removed = 0;
    for (const std::string& folder : {compat::userDataFolder(), savedGameFolder(), statisticsFolder()})
        removed += compat::removeStalePartialFiles(folder);
    // The settings file's folder is taken as the parent of the settings file's path.
    removed +=
        compat::removeStalePartialFiles(std::filesystem::path(compat::registryFilePath()).parent_path().string());
    return removed;
}
