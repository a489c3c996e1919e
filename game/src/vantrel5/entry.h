// The game's side of the engine's entry contract: the configuration values
// set before the engine starts (VantrelInit, through cvPreInit) and the five
// callbacks CorvaneExec calls on the main thread. main (main.cpp) runs
// cvVTInit, cvPreInit and CorvaneExec with these callbacks, in that order.
// Depends on cv/event.h.
#pragma once
#include "cv/event.h"

// The engine's cipher key when the configuration (settings.xml) gives none.
// Saved preferences are enciphered with it, so it never changes.
extern const char* const kDefaultEncryptionKey;

void cvPreInit();
// Sets the game's configuration values. "encryptionkey" keeps a value the
// configuration already holds and is never written to the log.
void VantrelInit();

bool cvInit(const char* commandLine);
bool cvEvent(const ZI50::TEvent& event);
void cvDraw();
void cvUpdate(float seconds);
void cvShutDown();
