/*
 * Holds the host name as a counted String copied at construction, and hands it out shared with the
 * caller.
 */
#include "runtime/java/InetAddress.h"

#include "runtime/java/String.h"

namespace java {

InetAddress::InetAddress(const String& hostName) : hostName(makeRef<String>(hostName)) {}

InetAddress::~InetAddress() = default;

Ref<String> InetAddress::getHostName()
{
    return hostName;
}

} // namespace java
