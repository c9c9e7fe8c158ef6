// The notices of copies started while the game runs, one at a time on a display. A player who starts
// the game again and again (an impatient double-click) gets one notice from each copy; shown at once
// they would lie exactly on top of each other, and the copy answered first would bring the game back
// over the others, which would wait on unseen. So each copy waits for its turn before it shows its
// notice, and the game is brought back only by the copy answered last, once no other copy's notice
// waits.
//
// Two lock files in the runtime folder, per display, keep the order: a copy holds the turn file
// exclusively while its notice shows, and every copy that has a notice to show holds the waiting file
// shared until its notice is answered. The copy answered takes the waiting file exclusively to learn
// that nobody else waits, and keeps it while it brings the game back, so that a copy started meanwhile
// shows its notice only after the game is back (its notice then steps the game aside again, as the
// first one did). The kernel lets the locks go with their holder, however it ends.
#pragma once

#include "compat/win32/unique_fd.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class NoticeTurn {
public:
    // How long a copy waits for its turn while no notice shows on the display: a holder whose notice
    // nobody can see (minimised, on a desktop the display does not show, never shown) holds no copy up
    // for longer than this, and then the copy shows its notice anyway.
    static constexpr std::chrono::milliseconds kUnseenBound{10000};
    // How long a copy waits to be counted among the waiting while an answered copy brings the game back.
    static constexpr std::chrono::milliseconds kBringBackBound{5000};

    // The notices' turn on the display `display` names (the locks are that display's). Waits for nothing.
    explicit NoticeTurn(const std::string& display);
    NoticeTurn(const NoticeTurn&) = delete;
    NoticeTurn& operator=(const NoticeTurn&) = delete;
    // Gives the turn to the next copy.
    ~NoticeTurn() = default;

    // Counts this copy among the waiting and waits for its turn to show its notice: true once no other
    // copy's notice holds the turn; false, without it, once no notice has shown on the display
    // (`noticeShows`, asked a few times a second) for `unseenBound`, once a termination request came, or
    // at once without a runtime folder to hold the locks.
    bool waitForTurn(const std::function<bool()>& noticeShows, std::chrono::milliseconds unseenBound = kUnseenBound);

    enum class Remaining { OthersWait, NoneWait };
    // Once this copy's notice is answered: ends its wait, saying whether another copy's notice still
    // waits for its turn. When none does, this copy holds every copy started from now on back until it
    // ends, so that no notice shows while it brings the game back. NoneWait when it cannot be told (no
    // runtime folder): the game is brought back. Asked again, it gives the same answer.
    Remaining finish();

private:
    compat::UniqueFd waiting;           // shared while this copy's notice waits or shows
    compat::UniqueFd turn;              // exclusive while this copy's notice shows
    std::optional<Remaining> remaining; // once finished
};
