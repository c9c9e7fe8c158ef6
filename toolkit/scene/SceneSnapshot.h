// What a screen offers to the transition into the next one: a picture of itself. Every transition scene
// and the load screen implement it.
#pragma once

#include "platform/surface/Surface.h"
#include "runtime/Ref.h"

#include <string>

class SceneSnapshot {
public:
    // The name a scene passes when it photographs itself.
    static constexpr const char* SelfCaller = "No Caller Specified (SELF)";

    virtual ~SceneSnapshot() = default;

    // A new surface of snapshot width by height with the scene drawn on it, held by the caller alone,
    // or empty. The caller's name lets the scene decide what the picture shows.
    virtual Ref<Surface> takeSnapshot(const std::string& callerName) = 0;
    // The owning scene's name.
    virtual const std::string& getSceneName() const = 0;

    int getSnapshotWidth() const { return snapshotWidth; }
    int getSnapshotHeight() const { return snapshotHeight; }

protected:
    int snapshotWidth = 0;
    int snapshotHeight = 0;
};
