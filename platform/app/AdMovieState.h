// The program's one record of the advertisement movie shown over the game: where it stands, which file
// each kind shows, whether one is up, and the advertising SDK's handle, path buffer and focus. The
// screen reads it when it shows a movie and when it rebuilds the display; the front end's SDK fills the
// handle and the path buffer with its queries, and a click on the movie hands the SDK its focus back;
// the play field moves the movie up.
//
// The record stays inert on purpose: no movie and no advertisement can play on Linux, so the game
// window's message to show one only takes the movie window down, and nothing ever marks a movie as up,
// names its files or gives the SDK the focus. The fields keep their start values (but for the play
// field's position and the SDK's answers), and every reader finds the honest answer that no movie is
// there, instead of a pretended one.
#pragma once

#include <string>

struct AdMovieState {
    // Where the movie is placed, in the game window's client coordinates.
    int x = 115;
    int y = 258;
    std::string paths[3];     // by movie kind (1 and 2 are shown)
    std::string overridePath; // shown instead when overrideIndex is not negative and the file opens
    int overrideIndex = -1;
    int shown = 0; // a movie is up: the screen shows it again after rebuilding the display
    int lastKind = 0;
    // The SDK holds the focus a movie gave it; a click on the movie hands it back.
    int sdkFocus = 0;
    // What the SDK's last query filled: its handle and the path of the file it offered.
    int sdkHandle = 0;
    char path[256] = {};
};

// The one record, for the whole run.
AdMovieState& movieState();
