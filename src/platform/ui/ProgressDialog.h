#pragma once

#include "platform/BackgroundJob.h"

class QWidget;

// Runs `work` on a thread of its own while a small modal window over `owner` shows its progress (counted
// in `unit`) with "İptal"; the program's windows stay painted meanwhile. Returns false when the operator
// cancelled; throws, on the calling thread, the exception that ended the work.
bool runWithProgress(QWidget *owner, const QString &caption, const QString &unit,
                     BackgroundJob::LocalWork work);
