// The standard streams as the program was started with them.
#pragma once

// Opens /dev/null in the place of each standard stream (input, output, error) the program was started
// without, so that no file the game opens later takes that number and receives what was meant for the
// terminal. Called first thing in the program.
void holdStandardStreams();

// Whether the program was started with its standard output closed: what it prints there is lost.
bool standardOutputWasClosed();
