// The advertising SDK's program-wide object, through which the start-up operations are called. It lives
// in the runtime because it is built by a static initializer before the program entry, like the rest of
// the start-up objects; its one word, a tick value, starts at 0, and it carries no state the operations
// use. The operations are the game's front end's (AdSdkClient, frontend/app/AdSdk.h), which puts itself
// behind this object when the program starts; a program without a front end has only the object and its
// tick, and its operations then do nothing.
#pragma once

#include <cstdint>
#include <string>

// What the front end does when the start-up calls the SDK's object.
class AdSdkOperations {
public:
    virtual void initAdSdk(int signedOut) = 0;
    virtual void updateAdLogo(const std::string& archivePath, std::string& logoPath, std::string& text) = 0;

protected:
    ~AdSdkOperations() = default;
};

class AdSdk {
public:
    AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    static AdSdk& instance();

    // Puts the front end's operations behind the object (null: none).
    static void setOperations(AdSdkOperations* operations);

    // Starts the SDK and chooses the advertisement files (the front end's AdSdkClient::initAdSdk).
    void initAdSdk(int signedOut);
    // Unpacks the logo package (the front end's AdSdkClient::updateAdLogo).
    void updateAdLogo(const std::string& archivePath, std::string& logoPath, std::string& text);

    // The tick value, cleared when the object is made.
    std::uint32_t tick = 0;
};
