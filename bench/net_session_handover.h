#pragma once
// The session layer's hand-over in a game of four: the time from the host's
// death to the new host's program hearing that it is host, with much in
// flight or in the tails. Prints the rounds and their medians; 0 on success.
namespace bench {

int handoverFigures(int rounds);

}  // namespace bench
