#pragma once

// Names the system's time zone in TZ when it is unset. Without it glibc looks at /etc/localtime again on
// every conversion of a local time, which is most of the cost of reading many date-times from a query.
// The zone stays the same; call it at start-up, before any thread runs.
void pinLocalTimeZone();
