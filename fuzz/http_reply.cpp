// The update reply reader on arbitrary bytes from a server: whatever arrives, the result is one of the
// three outcomes, packages come only with a readable reply, and the counts stay within their limits.
#include "SocketPeer.h"

#include "services/http/HttpExchange.h"

#include "runtime/java/SocketInputStream.h"

#include <ace/Time_Value.h>

#include <cstddef>
#include <cstdint>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::SocketPeer peer(data, size);
    if (!peer.connected())
        return 0;

    services::HttpLimits limits;
    limits.maxDescriptionLines = 50;
    limits.maxPackages = 50;
    {
        java::SocketInputStream in(peer.stream(), new ACE_Time_Value(0, 50 * 1000));
        in.setStallLimit(50);
        services::UpdateReply reply = services::readUpdateReply(in, limits);
        using services::UpdateOutcome;
        check(reply.code == UpdateOutcome::NoUpdate || reply.code == UpdateOutcome::UpdateOffered ||
              reply.code == UpdateOutcome::CheckFailed);
        check(reply.code != UpdateOutcome::CheckFailed || reply.packages.empty());
        check(reply.packages.size() <= static_cast<size_t>(limits.maxPackages));
        for (const services::OfferedPackage& package : reply.packages)
            check(package.id > 0);
    }
    return 0;
}
