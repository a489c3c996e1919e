// A dialog built by the screen library and run by the real host: the bundle
// it needs (scripts and plain PNG art) and one run of it, with what the run
// left behind. Used by the headless and the Xvfb tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dialogrun {

struct TDialogOutcome
{
    int status = -1;          // the host's exit status
    std::string result;       // what DoModal returned ("" while it runs)
    std::string log;          // "type:name" of each message the modal loop took
    bool toggleOn = false;
    std::string radio;        // the radio button that is on
    float slider = -1;
    std::string edit;         // the text edit's text
};

// Writes the bundle under folder (created), makes it the resources folder
// and runs the host with args, the dialog opened at start. Call once per
// process: the resources folder is chosen once. drive, when given, runs after
// each frame's update with the frame's number (from 1) and what the dialog
// shows so far. The window's title is "vantrel-dialog".
TDialogOutcome RunDialog(const std::string& folder, const std::vector<std::string>& args,
                         std::function<void(int, const TDialogOutcome&)> drive = nullptr);

} // namespace dialogrun
