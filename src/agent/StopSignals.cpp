/*
 * Routes SIGTERM and SIGINT to one registered JobControl: the first signal cancels it, and any
 * later one ends the process at once with status 1.
 */
#include "StopSignals.h"

#include "platform/BackgroundJob.h"

#include <csignal>
#include <cstdlib>

namespace {

JobControl *gControl = nullptr;
volatile std::sig_atomic_t gStopping = 0;

extern "C" void onStopSignal(int)
{
    if (gStopping)
        std::_Exit(1);
    gStopping = 1;
    // Setting an atomic flag is all that is safe here.
    gControl->cancel();
}

} // namespace

void cancelOnStopSignals(JobControl &control)
{
    // The handler dereferences gControl, so it must be set before the handlers are installed.
    gControl = &control;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
