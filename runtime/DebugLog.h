// The program-wide diagnostic log. The texts are kept in memory, the oldest dropped once they pass
// kKeptText characters (the terminate handler reports the tail); with write-through on it also goes to the debugger output and, with file output on, to
// "game.log" (or the file set with setFilePath), which is opened and closed around every text so a
// crash loses nothing. The log is never written through a link: a symbolic link (or a second name of
// another file) in its place is replaced by a file of the log's own, and anything else that is no plain
// file (a folder, a pipe) gets nothing. A log file found at kFileLimit bytes or more, far beyond what
// one run writes, is moved aside to its name with ".1" added (replacing the copy there) and the log
// starts afresh, so that appending run after run never fills the disk; one found at twice that or more,
// which no run of ours grew, is emptied instead of kept.
#pragma once

#include <cstddef>
#include <string>

class DebugLog {
public:
    // How much logged text is kept: at most this, and at least half of it once the bound was reached.
    static constexpr std::size_t kKeptText = 1 << 20;
    // The size at which the log file is moved aside before the next text is written.
    static constexpr long long kFileLimit = 4LL << 20;

    static DebugLog& instance();

    void log(const std::string& text);
    void writeOut(const std::string& text);

    void setDebuggerOutput(bool on) { debuggerOutput = on; }
    void setFileOutput(bool on) { fileOutput = on; }
    void setWriteThrough(bool on) { writeThrough = on; }
    void setTruncateOnOpen(bool on) { truncateOnOpen = on; }
    // The host path of the log file; "game.log" in the working directory until set.
    void setFilePath(const std::string& path) { filePath = path; }
    void close();

    const std::string& getText() const { return text; }

    DebugLog();
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

private:
    bool debuggerOutput = true;
    bool fileOutput = false;
    bool writeThrough = true;
    bool closed = false;
    bool truncateOnOpen = false;
    std::string text;
    std::string filePath = "game.log";
};
