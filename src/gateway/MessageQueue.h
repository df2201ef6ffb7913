#pragma once

#include <QDateTime>
#include <QList>
#include <QVariant>

class Connection;

// Putting messages of tbKSNListe back into the pending state (status 0), where the queue's sender takes
// them; the claim of a send on them is dropped.

// The operator's "Tekrar Gönder": the rows with these ids go back to 0 with the note "Tekrar gönderilecek",
// to be sent at once (`later` null: start and end times cleared) or at `later`. Ids no longer in the table
// are skipped. Returns how many rows changed. In the caller's transaction; throws DatabaseError.
int resendMessages(Connection &connection, const QList<QVariant> &ids, const QVariant &later);

// The rows a dead sender left queued (status 5) whose claim expired before `now` go back to 0. Returns how
// many.
int releaseAbandonedMessages(Connection &connection, const QDateTime &now);
