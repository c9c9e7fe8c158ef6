#pragma once

#include <cstddef>
#include <string>

namespace services {

// Bounds on what one downloaded archive may put on disk.
struct UnpackLimits {
    size_t maxEntryBytes = 16u * 1024u * 1024u;
    size_t maxTotalBytes = 64u * 1024u * 1024u;
    int maxEntries = 4096;
};

// A safe relative path for an archive entry name ("\" and "/" both separate), or empty when the name
// is absolute, carries a drive, or has an empty, "." or ".." component. A trailing separator is kept.
std::string safeEntryPath(const std::string& name);

// Unpacks the zip archive into packageDirectory (a host path). Entries with unsafe names, entries over
// the caps, entries that do not give exactly their declared size and entries whose way down passes a
// symbolic link are skipped, the others still unpacked; a file's folders are created as it needs them.
// Returns whether packageDirectory/index.html exists afterwards.
bool unpackPackage(const std::string& archivePath, const std::string& packageDirectory,
                   const UnpackLimits& limits = UnpackLimits());

// Deletes a package's directory tree; symbolic links inside are removed, never followed.
void deleteDirectoryTree(const std::string& path);

// The folder a package is unpacked into before it takes its place: packageDirectory + ".unpacking".
std::string unpackingDirectory(const std::string& packageDirectory);

// Where a package's download is kept while it is unpacked: packageDirectory + "/tmparchive.zip". The
// download is written here and nowhere else, and isWholePackage looks here: a folder that still holds
// it is never taken for a whole package.
std::string downloadArchivePath(const std::string& packageDirectory);

// Whether packageDirectory holds a whole package: it is a folder of its own (no symbolic link), its
// index.html is a regular file and no download archive (downloadArchivePath) lies beside it, as one
// does where a run was cut off after the download.
bool isWholePackage(const std::string& packageDirectory);

// Clears what a cut-off run may have left of a package that is not whole: its unpacking folder and its
// directory, the download archive with it. A whole package is left alone.
void clearUnfinishedPackage(const std::string& packageDirectory);

// Unpacks the archive (as unpackPackage does) into the package's unpacking folder and, once every entry
// has been through, puts it in the place of packageDirectory, whose old contents (the archive among them)
// go. So what a run unpacked is there whole or not at all, whatever moment ends the process. An archive
// that makes no whole package (no index.html, or one past the entry cap) still leaves what it unpacked
// in place, as any failed unpacking does; nothing counts it as installed, and the next update clears it
// (`clearUnfinishedPackage`, or the sweep of the packages' folder). Returns whether a whole package is
// now in place.
bool installPackage(const std::string& archivePath, const std::string& packageDirectory,
                    const UnpackLimits& limits = UnpackLimits());

namespace hooks {

// Called, when set, once a package has been unpacked aside and before it takes its folder's place, with
// the package's folder: the moment another merge could take the unpacking folder for a leftover. Null in
// the game; a test holds an install here to see what a second merge does meanwhile.
extern void (*packageUnpackedAside)(const std::string& packageDirectory);

} // namespace hooks

} // namespace services
