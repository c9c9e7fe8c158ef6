// The advertising SDK's program-wide object (`AdSdk::instance()`, made by a static initialiser before the
// program entry): the start-up the load screen runs, the default and chosen advertisement files, their
// registry copies and the logo package. What its queries answer goes to the program's one movie record
// (platform/app/AdMovieState.h), which the screen reads too.
#pragma once

#include <array>
#include <string>

// The SDK's four functions. The game calls them through this table so a test can stand in for the SDK.
struct AdSdkFunctions {
    int (*init)(int, int, int, int, int, int, int);
    int (*queryAdEx)(int, int*, char*, int, int);
    int (*setFocus)(int, int, int);
    int (*unzip)(const char*, const char*);
};

class AdSdk final {
public:
    static constexpr int kEntries = 6;

    AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // The one the load screen starts.
    static AdSdk& instance();

    // Null puts back our own SDK library.
    static void setFunctions(const AdSdkFunctions* functions);
    static const AdSdkFunctions& functions();

    // Starts the SDK and chooses the login and upload movies, each the SDK's or the default, and
    // stores the choice in the registry. The caller hands over the shell link's signed-out flag, the
    // start's one argument; the SDK chooses the same movies whoever is signed in, so nothing reads it.
    void initAdSdk(int signedOut);
    // Asks the SDK for the advertisement of the index: its handle and its path go to the movie record
    // (the path terminated whatever the SDK wrote). A result above 0 means the path names one.
    int queryAd(int index);
    // Unpacks the logo package into the logo folder below the SDK's installation folder: the first
    // picture becomes "logo.jpg" (its path in logoPath) and the first text file's start (at most 255
    // characters) goes to text. Nothing happens when the installation folder is unknown.
    void updateAdLogo(const std::string& archivePath, std::string& logoPath, std::string& text);

    const std::string& getDefault(int index) const { return defaults[index]; }
    const std::string& getChosen(int index) const { return chosen[index]; }
    void setChosen(int index, const std::string& path) { chosen[index] = path; }

private:
    std::array<std::string, kEntries> defaults;
    std::array<std::string, kEntries> chosen;
};

// The SDK's installation folder from the registry, empty when it cannot be read.
std::string readAdInstallDir();
// Stores text under the value name of the index; a failure is ignored.
void writeAdRegistryValue(int index, const std::string& text);
// The movie area was clicked: the SDK takes the focus when it asked for it.
void adMovieClicked();
