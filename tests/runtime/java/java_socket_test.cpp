// The socket classes against a server on 127.0.0.1 that each test starts itself. Every server serves
// one connection with a script, waits a bounded time for it and stops by itself.
#include "runtime/java/Exception.h"
#include "runtime/java/Socket.h"
#include "runtime/java/String.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace java;
using Clock = std::chrono::steady_clock;

namespace {

// Sends `bytes` in full unless the client has gone.
void sendAll(int fd, const std::string& bytes)
{
    // Counts the bytes already sent, since send may accept only part of the buffer.
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a vanished client show up as an error return instead of a SIGPIPE
        // that would end the test process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

// Everything the client sends until it closes (or 5 s pass).
std::string receiveAll(int fd)
{
    std::string bytes;
    char chunk[1024];
    for (;;) {
        // The 5000 ms poll bounds the wait, so a client that never closes cannot hang the server
        // thread.
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0)
            break;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // recv returning 0 means the client closed its end.
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}

// Serves one connection on a loopback port chosen by the system. The worker thread accepts within
// 5 s, runs the script on the connection, then closes it. The destructor joins that thread, so the
// script has finished by the time the server goes out of scope.
class LoopbackServer {
public:
    using Script = std::function<void(int connection)>;

    explicit LoopbackServer(Script script)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, and getsockname below writes the chosen one
        // back into address.
        address.sin_port = 0; // chosen by the system
        socklen_t length = sizeof address;
        // A failure is only recorded as a test failure; construction still goes on and starts the
        // worker.
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "loopback server could not listen";
        port = ntohs(address.sin_port);
        // The thread reads the listener member through this, which is why listener is set before
        // the thread starts.
        worker = std::thread([this, script] {
            pollfd ready{listener, POLLIN, 0};
            // With no connection in 5 s the thread returns, so the destructor's join cannot hang.
            if (::poll(&ready, 1, 5000) <= 0)
                return;
            int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                return;
            script(connection);
            ::close(connection);
        });
    }

    // Joining comes before closing the listener, because the worker may still be polling or
    // accepting on it.
    ~LoopbackServer()
    {
        worker.join();
        ::close(listener);
    }

    int port = 0;

private:
    int listener = -1;
    std::thread worker;
};

// A port on which nothing listens.
int closedPort()
{
    // Binds to port 0 to learn a free port, then closes the socket so that nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string take(const Ref<String>& line)
{
    return line->toString();
}

// Every line a server sending `bytes` and closing gives, up to the end of the stream.
std::vector<std::string> linesOf(const std::string& bytes)
{
    // The worker closes the connection after sendAll returns, so the client sees the end of the
    // stream after the bytes.
    LoopbackServer server([bytes](int connection) { sendAll(connection, bytes); });
    Socket socket("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket.getInputStream();
    std::vector<std::string> lines;
    try {
        // The cap of 100 lines stops a stream that never ends from looping forever; reaching it
        // counts as a failure.
        for (int i = 0; i < 100; ++i)
            lines.push_back(take(in->readLine()));
        ADD_FAILURE() << "no end of stream";
    } catch (const EOFException&) {
    }
    socket.close();
    return lines;
}

long millisecondsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

TEST(JavaSocket, ReadsLinesNumbersAndBytesInStreamOrder)
{
    // Header lines come first, then binary fields. The test shows that line reads and fixed-size
    // reads take bytes from the one stream in order.
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
    reply += std::string("\x01\x02\x03\x04", 4);                 // readInt
    // In two's complement, FF…FF FE is -2.
    reply += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 8); // readLong
    // A single 0x80 is returned by read() as -128, so the byte is signed.
    reply += std::string("\x80", 1);                             // read: signed
    reply += "hello";                                            // readFully
    LoopbackServer server([reply](int connection) { sendAll(connection, reply); });

    Socket socket("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket.getInputStream();
    EXPECT_EQ(take(in->readLine()), "HTTP/1.1 200 OK");
    EXPECT_EQ(take(in->readLine()), "Content-Length: 5");
    EXPECT_EQ(take(in->readLine()), "");
    EXPECT_EQ(in->readInt(), 0x01020304);
    EXPECT_EQ(in->readLong(), -2);
    EXPECT_EQ(in->read(), -128);
    char body[5];
    in->readFully(body, 5);
    EXPECT_EQ(std::string(body, 5), "hello");
    EXPECT_EQ(in->available(), 0);
    // The server has closed by now, so both reads hit the end of the stream.
    EXPECT_THROW(in->readLine(), EOFException);
    EXPECT_THROW(in->read(), EOFException);

    EXPECT_EQ(socket.getInetAddress()->getHostName()->toString(), "127.0.0.1");
    socket.close();
}

TEST(JavaSocket, LineEnds)
{
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"line feeds", "a\nb\n", {"a", "b"}},
        {"carriage return and line feed", "a\r\nb\r\n", {"a", "b"}},
        // A lone carriage return ends its line and keeps the byte after it.
        {"lone carriage return", "a\rbc\n", {"a", "bc"}},
        {"two carriage returns", "a\r\rb", {"a", "", "b"}},
        {"carriage return at the end", "a\r", {"a"}},
        {"no end before the close", "a\nlast", {"a", "last"}},
        {"empty lines", "\n\r\n", {"", ""}},
        {"nothing", "", {}},
    };
    // Each case gets its own server and connection through linesOf.
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.name;
}

TEST(JavaSocket, WritesBigEndian)
{
    std::promise<std::string> received;
    // The server thread fills the promise only after the client closes, and get_future().get()
    // below waits for it.
    LoopbackServer server([&received](int connection) { received.set_value(receiveAll(connection)); });
    {
        Socket socket("127.0.0.1", server.port);
        Ref<SocketOutputStream> out = socket.getOutputStream();
        out->writeShort(0x1234);
        out->writeInt(0x01020304);
        out->writeLong(0x0102030405060708LL);
        // The double goes out big-endian as 3F F0 00…, the reverse of the byte order
        // ByteArrayDataInput's readDouble expects.
        out->writeDouble(1.0);
        out->writeBoolean(true);
        out->writeBoolean(false);
        // Only the low byte, FF, is sent.
        out->writeByte(0x1FF);
        out->write(String("GET /"));
        out->write("xyz", 2);
        out->flush();
        out->close();
        // Because of the close above, these four bytes are absent from the expected 32.
        out->writeInt(7); // detached: sends nothing
        socket.close();
    }
    // 32 = 2 (short) + 4 (int) + 8 (long) + 8 (double) + 3 (two booleans and a byte) + 7 ("GET
    // /xy").
    std::string expected("\x12\x34"
                         "\x01\x02\x03\x04"
                         "\x01\x02\x03\x04\x05\x06\x07\x08"
                         "\x3F\xF0\x00\x00\x00\x00\x00\x00"
                         "\x01\x00\xFF"
                         "GET /xy",
                         32);
    EXPECT_EQ(received.get_future().get(), expected);
}

TEST(JavaSocket, ConnectFailuresThrowIOException)
{
    const struct {
        const char* name;
        int port;
        const char* message;
    } cases[] = {
        {"nothing listens", closedPort(), "Unable to connect"},
        {"negative port", -1, "Invalid host/port combination"},
        {"port too large", 65536, "Invalid host/port combination"},
    };
    for (const auto& c : cases) {
        try {
            Socket socket("127.0.0.1", c.port);
            ADD_FAILURE() << c.name << ": connected";
        } catch (const IOException& e) {
            // The message is checked for null first, because c_str is called on it next.
            ASSERT_NE(e.getMessage(), nullptr) << c.name;
            EXPECT_STREQ(e.getMessage()->c_str(), c.message) << c.name;
        }
    }
}

// In each case the server sends fewer bytes than the read needs and then closes. The fixed-size
// read throws EOFException, while the array read after it returns -1 instead of throwing.
TEST(JavaSocket, ServerClosingEarlyEndsFixedSizeReads)
{
    const struct {
        const char* name;
        std::string bytes;
        std::function<void(SocketInputStream*)> read;
    } cases[] = {
        {"readInt", std::string("\x01\x02", 2), [](SocketInputStream* in) { in->readInt(); }},
        {"readLong", std::string(7, '\x01'), [](SocketInputStream* in) { in->readLong(); }},
        {"readFully", "abcd",
         [](SocketInputStream* in) {
             char b[10];
             in->readFully(b, 10);
         }},
        {"read", "", [](SocketInputStream* in) { in->read(); }},
        {"readLine", "", [](SocketInputStream* in) { in->readLine(); }},
    };
    for (const auto& c : cases) {
        std::string bytes = c.bytes;
        // The server is destroyed at the end of each iteration, which joins its thread before the
        // next case starts.
        LoopbackServer server([bytes](int connection) { sendAll(connection, bytes); });
        Socket socket("127.0.0.1", server.port);
        Ref<SocketInputStream> in = socket.getInputStream();
        EXPECT_THROW(c.read(in.get()), EOFException) << c.name;
        char buffer[4];
        EXPECT_EQ(in->read(buffer, 0, 4), -1) << c.name; // end of stream
        socket.close();
    }
}

TEST(JavaSocket, ClosedStreamOrSocketFailsAtOnce)
{
    // After sending 16 bytes the server keeps reading until the client closes, so the connection
    // stays open while the client tests.
    LoopbackServer server([](int connection) {
        sendAll(connection, std::string(16, '\x01'));
        receiveAll(connection);
    });
    Socket socket("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket.getInputStream();
    Ref<SocketOutputStream> out = socket.getOutputStream();
    EXPECT_EQ(in->read(), 1);

    socket.close();
    // Fifteen of the sent bytes are still unread, yet the read fails once the socket is closed.
    EXPECT_THROW(in->readInt(), EOFException); // bytes left in the stream do not survive the close
    out->writeInt(1);                          // sends nothing, reports nothing
    in->close();
    EXPECT_THROW(in->readInt(), EOFException);
    char buffer[4];
    // On a closed stream the array read throws, unlike the -1 it returns at the end of a stream.
    EXPECT_THROW(in->read(buffer, 0, 4), EOFException);
}

TEST(JavaSocket, StreamKeptAfterTheSocketFailsInsteadOfReachingIntoIt)
{
    LoopbackServer server([](int connection) { sendAll(connection, "abc\n"); });
    // The stream is kept and used after the socket's Ref is reset, and readLine must throw rather
    // than fail in some other way.
    auto socket = makeRef<Socket>("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket->getInputStream();
    socket->close();
    socket.reset();
    EXPECT_THROW(in->readLine(), EOFException);
}

TEST(JavaSocket, TimedReadRunsOutWhileBlockingReadWaits)
{
    std::promise<void> answer;
    std::shared_future<void> answerNow = answer.get_future().share();
    // The server stays silent until the answer is released (or 5 s pass), then waits another 200
    // ms before sending.
    LoopbackServer server([answerNow](int connection) {
        answerNow.wait_for(std::chrono::seconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sendAll(connection, "late");
        receiveAll(connection);
    });
    Socket socket("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket.getInputStream();
    char buffer[8];

    socket.setSoTimeout(300);
    EXPECT_EQ(socket.getSoTimeout(), 300);
    Clock::time_point start = Clock::now();
    try {
        in->read(buffer, 0, 8);
        ADD_FAILURE() << "no time-out";
    } catch (const InterruptedIOException& e) {
        // No bytes arrived, so the time-out reports zero bytes transferred.
        EXPECT_EQ(e.getBytesTransferred(), 0);
    }
    long waited = millisecondsSince(start);
    // The lower bound shows the 300 ms wait actually happened; the upper bound leaves room for a
    // slow scheduler.
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 3000);

    // Without a time-out the read waits for the late answer.
    socket.setSoTimeout(0);
    answer.set_value();
    // The read fills the buffer from offset 2, with room for 6 bytes. It may return fewer than 4,
    // which is why only the prefix of "late" is compared.
    int n = in->read(buffer, 2, 6);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer + 2, static_cast<size_t>(n)), std::string("late").substr(0, static_cast<size_t>(n)));
    socket.close();
}

TEST(JavaSocket, SilentServerEndsBlockingReadsAfterTheStallLimit)
{
    std::promise<void> clientDone;
    std::shared_future<void> done = clientDone.get_future().share();
    // The server sends "par" with no line end and holds the connection open until the client is
    // done.
    LoopbackServer server([done](int connection) {
        sendAll(connection, "par");
        done.wait_for(std::chrono::seconds(5));
    });
    Socket socket("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket.getInputStream();
    // The stall limit is 200 ms: a blocking read ends after that long without new bytes.
    in->setStallLimit(200);
    Clock::time_point start = Clock::now();
    // The partial line ends when the wait for more runs out; the next read has nothing at all.
    EXPECT_EQ(take(in->readLine()), "par");
    EXPECT_THROW(in->readInt(), EOFException);
    EXPECT_LT(millisecondsSince(start), 3000);
    // Releasing the server here lets the destructor's join return at once instead of after 5 s.
    clientDone.set_value();
    socket.close();
}

TEST(JavaSocket, EndlessLineFailsAtTheLengthCap)
{
    LoopbackServer server([](int connection) {
        std::string block(4096, 'x');
        // Bounded: stops when the client has gone or after four times the cap.
        for (int i = 0; i < 64; ++i) {
            // At most 64 × 4096 = 262144 bytes are sent, none of them a line feed.
            if (::send(connection, block.data(), block.size(), MSG_NOSIGNAL) <= 0)
                break;
        }
    });
    Socket socket("127.0.0.1", server.port);
    Ref<SocketInputStream> in = socket.getInputStream();
    try {
        in->readLine();
        ADD_FAILURE() << "no failure";
    } catch (const EOFException&) {
        ADD_FAILURE() << "the cap must be reported as such";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.getMessage()->c_str(), "Line too long");
    }
    socket.close();
}

TEST(JavaSocket, ConnectGivesUpAfterItsTimeOut)
{
    // A listener that never accepts, with its queue filled by plain connections: the system drops
    // further connection requests, so a connect waits until its time-out.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0, together with the four non-blocking connects below, fills the listener's
    // queue.
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    // The pause gives the filler connections time to complete their handshakes before the timed
    // connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    Clock::time_point start = Clock::now();
    try {
        // The third argument is the connect time-out in milliseconds, and the bound below checks
        // that it ended the attempt.
        Socket socket("127.0.0.1", ntohs(address.sin_port), 300);
        ADD_FAILURE() << "connected to a full queue";
        socket.close();
    } catch (const IOException& e) {
        EXPECT_STREQ(e.getMessage()->c_str(), "Unable to connect");
    }
    EXPECT_LT(millisecondsSince(start), 3000);
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}
