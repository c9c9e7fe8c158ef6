// Test hook: how many of our own COM objects are alive.
#include "compat/ole/hook_points.h"
#include "compat/ole/live_objects.h"

int compat::testing::liveComObjects()
{
    return compat::ole::liveComObjectCount.load();
}
