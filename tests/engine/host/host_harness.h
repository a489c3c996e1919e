// A small game for the host tests: five callbacks that count what the host
// calls and record every event, plus helpers to run the host in-process.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "cv/event.h"

namespace hosttest {

struct TRecord
{
    int inits = 0;
    int updates = 0;
    int draws = 0;
    int shutdowns = 0;
    std::string commandLine;
    std::vector<ZI50::TEvent> events;
    std::vector<float> dts;
    bool initResult = true;
    bool touchesToMouse = true;         // pass type-14 events to TTouchToMouse, as the game does
    float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    std::function<void(int)> onUpdate;  // called with the update's number (from 1)
    std::function<void(const ZI50::TEvent&)> onEvent;
    // A game with windows: other events go to the platform's window manager,
    // which also updates and draws each frame; onInit runs in the init callback.
    bool windows = false;
    std::function<void()> onInit;
    std::function<void()> onShutdown;   // called by the shutdown callback
    // Draws the frame instead of the clear (and the window manager's stack).
    std::function<void()> onDraw;
};

// The record the callbacks write to; tests reset it with Rec() = TRecord().
TRecord& Rec();

// Runs CorvaneExec with the test's callbacks and these arguments (the
// program name is added in front). Returns the exit status.
int RunHost(const std::vector<std::string>& args);

// cvVTInit once per process.
void EnsureVTInit();

// A fresh temporary folder (removed by the OS's temp cleaning; tests keep them small).
std::string MakeTempDir();
void WriteFile(const std::string& path, const std::string& text);

// Reads an 8-bit RGBA or RGB PNG; false when it is not one.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgba);

// The events of one type, in order.
std::vector<ZI50::TEvent> EventsOf(uint32_t type);

} // namespace hosttest
