#pragma once

// Whether the process runs without regional settings of its own, for its dates: the C or POSIX locale.
// The programs then take Turkey's, where their users are, so that every program writes and reads dates,
// times and numbers alike.
bool withoutRegionalSettings();
