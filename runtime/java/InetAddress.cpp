#include "runtime/java/InetAddress.h"

#include "runtime/java/String.h"

namespace java {

InetAddress::InetAddress(const String& hostName) : hostName(makeRef<String>(hostName)) {}

InetAddress::~InetAddress() = default;

String* InetAddress::getHostName()
{
    hostName->addRef(); // the caller's count
    return hostName.get();
}

} // namespace java
