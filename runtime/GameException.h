// The framework's exceptions: data the game cannot do without is missing or broken. Messages are one line
// ending in "\n" so they can go to the log or a box as they stand. The start and the program entry catch
// them to name the file in a box and end; a reader that has a fallback (a stored option, a colour table,
// a text of the start, the end of a configuration file) catches them to use it; elsewhere they travel up.
#pragma once

class GameException {
public:
    GameException() = default;
    GameException(const GameException&) = default;
    GameException& operator=(const GameException&) = default;
    virtual ~GameException() = default;
};

class GameTextException : public GameException {
public:
    GameTextException(int code, const char* text);
    // `format` holds one "%s", replaced by `argument`.
    GameTextException(int code, const char* format, const char* argument);
    GameTextException(const GameTextException& other);
    GameTextException& operator=(const GameTextException& other);
    ~GameTextException() override;

    virtual int getCode() const { return code; }
    virtual const char* getText() const { return text; }

private:
    int code;
    char* text;
};
