// The socket input stream's readers on arbitrary bytes from a peer. The first bytes of an input are a
// script of reads (one read per byte, repeated); the rest is what the peer sends over a connected
// socket pair before it closes its end.
#include "SocketPeer.h"

#include "runtime/java/Exception.h"
#include "runtime/java/SocketInputStream.h"
#include "runtime/java/String.h"

#include <ace/Time_Value.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using fuzzsupport::check;

namespace {

constexpr size_t scriptLength = 8;
constexpr int maxReads = 4096;

// Runs one read; false when the stream has ended.
bool readOnce(java::SocketInputStream& in, uint8_t op)
{
    char buffer[64];
    try {
        switch (op % 6) {
        case 0: {
            Ref<java::String> line = in.readLine();
            check(line->length() <= java::SocketInputStream::maxLineLength);
            check(std::memchr(line->c_str(), '\n', line->length()) == nullptr);
            check(std::memchr(line->c_str(), '\r', line->length()) == nullptr);
            break;
        }
        case 1: in.readInt(); break;
        case 2: in.readLong(); break;
        case 3: {
            int value = in.read();
            check(value >= -128 && value <= 127);
            break;
        }
        case 4: in.readFully(buffer, op >> 3); break;
        default: {
            int n = (op >> 3) + 1;
            int got = in.read(buffer, 64 - n, n);
            check(got == -1 || (got >= 1 && got <= n));
            if (got == -1)
                return false;
        }
        }
    } catch (const java::EOFException&) {
        return false;
    } catch (const java::IOException&) {
        return false; // an over-long line, or a timed read that ran out
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < scriptLength)
        return 0;
    fuzzsupport::SocketPeer peer(data + scriptLength, size - scriptLength);
    if (!peer.connected())
        return 0;

    {
        java::SocketInputStream in(peer.stream(), new ACE_Time_Value(0, 50 * 1000));
        in.setStallLimit(50); // the peer has closed: nothing should ever wait this long
        for (int i = 0; i < maxReads && readOnce(in, data[i % scriptLength]); ++i) {
        }
    }
    return 0;
}
