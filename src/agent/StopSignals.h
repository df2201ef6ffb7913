#pragma once

class JobControl;

// SIGTERM and SIGINT cancel `control` from then on; a second one ends the process at once.
void cancelOnStopSignals(JobControl &control);
