#pragma once

#include "gateway/GatewayEndpoint.h"

class Connection;
class Dialogs;

// What the main window hands every frame and dialog it creates: its two connections, the dialogs service
// and the gateway that sends go to. Frames keep the reference; the main window outlives them.
struct FrameContext
{
    Connection &conProgram;
    Connection &conSMS;
    Dialogs &dialogs;
    GatewayEndpoint gateway = {};
};
