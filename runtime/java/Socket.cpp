/*
 * Opens a TCP connection with ACE and builds the input and output streams over it. The constructor
 * keeps connector, stream and address in local owners and moves them into members only after
 * connect succeeds, so a failure throws with nothing left half set. The input and output streams
 * are given a raw pointer to the stream owned here. That is why the destructor closes and releases
 * them before the connection objects.
 */
#include "runtime/java/Socket.h"

#include "runtime/java/Exception.h"

#include <ace/Time_Value.h>

#include <memory>

namespace java {

namespace {

std::unique_ptr<ACE_Time_Value> timeValue(int ms)
{
    // Example: 1500 ms becomes 1 s and 500000 µs.
    return std::make_unique<ACE_Time_Value>(static_cast<time_t>(ms / 1000),
                                            static_cast<suseconds_t>((ms % 1000) * 1000));
}

} // namespace

Socket::Socket(const String& host, int port) : Socket(host, port, defaultConnectTimeoutMs) {}

Socket::Socket(const String& host, int port, int connectTimeoutMs) : host(host), port(port)
{
    auto serverAddress = std::make_unique<ACE_INET_Addr>();
    // The port is range-checked before the cast to u_short, so a value such as 65536 is refused
    // instead of wrapping.
    if (port < 0 || port > 0xFFFF ||
        serverAddress->set(static_cast<u_short>(port), this->host.c_str(), 1, AF_INET) == -1)
        throw IOException("Invalid host/port combination");

    auto newConnector = std::make_unique<ACE_SOCK_Connector>();
    auto newStream = std::make_unique<ACE_SOCK_Stream>();
    std::unique_ptr<ACE_Time_Value> limit =
        timeValue(connectTimeoutMs > 0 ? connectTimeoutMs : defaultConnectTimeoutMs);
    if (newConnector->connect(*newStream, *serverAddress, limit.get()) == -1) {
        // A failed connect may still have opened a handle, and that handle is closed before
        // throwing.
        if (newStream->get_handle() != ACE_INVALID_HANDLE)
            newStream->close();
        throw IOException("Unable to connect");
    }

    connector = std::move(newConnector);
    stream = std::move(newStream);
    address = std::move(serverAddress);
    // The stream takes the time-out over.
    inputStream = makeRef<SocketInputStream>(stream.get(), soTimeout > 0 ? timeValue(soTimeout).release() : nullptr);
    outputStream = makeRef<SocketOutputStream>(stream.get());
    inetAddress = makeRef<InetAddress>(this->host);
}

Socket::~Socket()
{
    inputStream->close();
    outputStream->close();
    // In this order, before the connection closes; the connection's objects then go in theirs.
    inputStream.reset();
    outputStream.reset();
    inetAddress.reset();
    // close may already have invalidated the handle, so only a live one is closed.
    if (stream->get_handle() != ACE_INVALID_HANDLE)
        stream->close();
    connector.reset();
    stream.reset();
    address.reset();
}

void Socket::close()
{
    // Once the handle is invalid, further close calls do nothing.
    if (stream->get_handle() == ACE_INVALID_HANDLE)
        return;
    stream->close_writer();
    stream->close();
}

Ref<SocketInputStream> Socket::getInputStream()
{
    return inputStream;
}

Ref<SocketOutputStream> Socket::getOutputStream()
{
    return outputStream;
}

Ref<InetAddress> Socket::getInetAddress()
{
    return inetAddress;
}

void Socket::setSoTimeout(int ms)
{
    soTimeout = ms;
    // When there is no input stream, only the stored value changes. An ms of 0 or below passes
    // null, which removes the time-out.
    if (inputStream)
        inputStream->setTimeout(ms >= 1 ? timeValue(ms).release() : nullptr); // the stream takes it over
}

} // namespace java
