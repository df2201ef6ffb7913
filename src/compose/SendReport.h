#pragma once

#include <QString>

struct TSendResult;

// What the operator is told after a send: how many messages were sent, refused, not sent and of unknown
// outcome, and in the gateway's own words what stopped the send.
QString sendReport(const TSendResult &result);
