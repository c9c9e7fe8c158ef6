/*
 * Hands out the run's single movie record, made on first use.
 */
#include "platform/app/AdMovieState.h"

AdMovieState& movieState()
{
    static AdMovieState state;
    return state;
}
