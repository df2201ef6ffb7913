#pragma once

#include "gateway/SMSSenderUnit.h"
#include "platform/BackgroundJob.h"

#include <QString>
#include <memory>

// What the operator is told after a send: how many messages were sent, refused, not sent and of unknown
// outcome, and in the gateway's own words what stopped the send.
QString sendReport(const TSendResult &result);

// The work of a background send of `list`: the messages sent on the job's connection as TSMSGonder::send
// sends them, and the report to show written into `report`.
BackgroundJob::Work sendWork(TSMSItemList list, const TSMSAyarlari &account, const GatewayEndpoint &gateway,
                             bool oneToMany, std::shared_ptr<QString> report);
