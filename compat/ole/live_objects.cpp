/*
 * Each LiveComObject adds one to liveComObjectCount when built and takes that one back when
 * destroyed.
 */
#include "compat/ole/live_objects.h"

#include "compat/ole/hook_points.h"

namespace compat::ole {

std::atomic<int> liveComObjectCount{0};

LiveComObject::LiveComObject() noexcept
{
    ++liveComObjectCount;
}

LiveComObject::~LiveComObject()
{
    --liveComObjectCount;
}

} // namespace compat::ole
