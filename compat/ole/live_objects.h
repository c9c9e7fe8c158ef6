// A count of the COM objects of our own making that are alive: the movie host's site, event sink, timer
// service and timers each hold a LiveComObject, whose birth and end keep the count. Such an object ends
// only with its last Release, so a count that does not come back down once the movie window is gone
// names a count that was taken and never given back.
#pragma once

namespace compat::ole {

class LiveComObject {
public:
    LiveComObject() noexcept;
    ~LiveComObject();
    LiveComObject(const LiveComObject&) = delete;
    LiveComObject& operator=(const LiveComObject&) = delete;
};

} // namespace compat::ole

namespace compat::testing {

// How many objects that hold a LiveComObject are alive now.
int liveComObjects();

} // namespace compat::testing
