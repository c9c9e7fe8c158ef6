/*
 * Defines IOException's special members out of line and renders its optional message as text.
 */
#include "runtime/java/Exception.h"

#include "runtime/java/String.h"

namespace java {

IOException::IOException() = default;

IOException::IOException(const char* message) : message(makeRef<String>(message)) {}

IOException::IOException(const IOException& other) = default;

IOException& IOException::operator=(const IOException& other) = default;

IOException::~IOException() = default;

std::string IOException::toString()
{
    // An exception made without a message renders as an empty string.
    return message ? message->toString() : std::string();
}

} // namespace java
