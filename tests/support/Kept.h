// The old name of Ref for a fixture's counted objects; a test holds them in a Ref, made by makeRef.
// It stays only until the last test that spells it so is renamed.
#pragma once

#include "runtime/Ref.h"

namespace testsupport {

template <class T> using Kept = Ref<T>;

} // namespace testsupport
