// The signals that ask a program to end (SIGTERM, SIGINT, a closed
// terminal's SIGHUP): while they are taken, each one is only noted, and the
// application loop ends the program as a quit does once it can act. A signal
// that comes again after the loop has acted ends the program at once, with
// that signal's own default action. Plain C types only.
#pragma once

namespace ZI50 {

// Takes the three signals (those not ignored: a program started under
// nohup keeps ignoring SIGHUP); the actions they had are kept for
// cvReleaseEndSignals. Nothing when they are taken already.
void cvTakeEndSignals();
// Gives the signals back the actions they had; a signal noted and not yet
// acted on is forgotten.
void cvReleaseEndSignals();
// The signal noted first and not yet acted on, or 0; taking it counts as
// acting on it: a later one ends the program at once.
int cvNextEndSignal();
// "SIGTERM (a termination request)" and so on; "another signal" for another.
const char* cvEndSignalName(int number);

} // namespace ZI50
