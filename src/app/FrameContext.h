#pragma once

class Connection;
class Dialogs;

// What the main window hands every frame and dialog it creates: its two connections and the dialogs
// service. Frames keep the reference; the main window outlives them.
struct FrameContext
{
    Connection &conProgram;
    Connection &conSMS;
    Dialogs &dialogs;
};
