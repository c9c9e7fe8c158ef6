// A file of the data stream form (the configuration, a player's statistics) read as any reader of that
// form takes it, for tests that look at what the game wrote.
#pragma once

#include "runtime/properties/Properties.h"
#include "runtime/streams/DataReaderFacade.h"

#include <string>

namespace testsupport {

// The tree the file holds; false, with `into` as far as it was read, when it does not read.
inline bool readStreamFile(const std::string& file, Properties& into)
{
    try {
        DataReaderFacade reader(1);
        reader.open(file);
        into.read(reader);
        reader.close();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace testsupport
