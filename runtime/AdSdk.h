// The advertising SDK's program-wide object. It lives in the runtime because it is built by a static
// initializer before the program entry, like the rest of the start-up objects; its one word, a tick
// value, starts at 0. The game's side of the SDK (its start-up, the advertisement files, the logo
// package) is the front end's AdSdkClient.
#pragma once

#include <cstdint>

class AdSdk {
public:
    AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    static AdSdk& instance();

    // The tick value, cleared when the object is made.
    std::uint32_t tick = 0;
};
