/*
 * Tests a job that runs work on a thread of its own and reports progress and its end back to the
 * thread that owns it. Each run gets a database connection opened from the job's parameters, or no
 * connection at all. The tests start a run and wait on the finished signal, whose first argument
 * is the error text (empty on success), and then check what the work recorded. One job can run
 * again once it has finished, and a start while it is busy does nothing. Runs share one connection
 * and one thread until a failure drops the connection. Cancel reaches the work as a flag it can
 * poll and also interrupts a running statement; destroying the job mid-run stops the run and
 * closes its connection.
 */
#include "platform/BackgroundJob.h"

#include "platform/Error.h"
#include "platform/data/QueryDataSet.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the job and waits for its end; the error it ended with.
QString run(BackgroundJob &job)
{
    // The spy is made before start, so even a run that ends at once has its finished signal
    // recorded.
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();
    EXPECT_TRUE(job.isRunning());
    // wait runs the event loop, which is where the job's signals reach this thread; 10 s bounds a
    // run that never ends.
    EXPECT_TRUE(finished.wait(10'000));
    EXPECT_FALSE(job.isRunning());
    // Returns the finished signal's first argument, the error text, which is empty when the work
    // returned normally; "not finished" makes a timed-out run fail any check for an empty error.
    return finished.isEmpty() ? u"not finished"_s : finished.first().first().toString();
}

} // namespace

TEST(BackgroundJob, WorksOnItsOwnThreadAndConnectionAndReportsBack)
{
    TestDatabase db;
    db.connection().execute(u"CREATE TABLE t (n int)"_s);
    QThread *workThread = nullptr;
    // The lambda runs on the worker thread, so it only records what it sees; its connection must
    // differ in name from the test's own connection.
    BackgroundJob job(db.params(), [&](Connection &connection, JobControl &control) {
        workThread = QThread::currentThread();
        EXPECT_NE(connection.database().connectionName(), db.connection().database().connectionName());
        for (int i = 1; i <= 3; ++i) {
            connection.execute(u"INSERT INTO t VALUES (:n)"_s, {{u"n"_s, i}});
            control.progress(i, 3);
        }
    });
    QList<qint64> progress;
    // With the job as context object, the slot runs in the job's thread (the test thread), which
    // the first check inside confirms.
    QObject::connect(&job, &BackgroundJob::progress, &job, [&](qint64 done, qint64 total) {
        EXPECT_EQ(QThread::currentThread(), job.thread());
        EXPECT_EQ(total, 3);
        progress << done;
    });

    EXPECT_EQ(run(job), QString());
    EXPECT_NE(workThread, nullptr);
    EXPECT_NE(workThread, QThread::currentThread());
    // Reports are thinned out to a bounded rate, but the first and the last always arrive.
    ASSERT_FALSE(progress.isEmpty());
    // With three reports, thinning may drop the 2, but it must keep the 1 and the 3.
    EXPECT_EQ(progress.first(), 1);
    EXPECT_EQ(progress.last(), 3);
    // All three inserts made through the job's connection are visible through the test's
    // connection to the same database.
    EXPECT_EQ(firstColumn(db.connection(), u"SELECT count(*) FROM t"_s), QStringList{u"3"_s});
}

TEST(BackgroundJob, AnErrorEndsTheJobWithItsText)
{
    TestDatabase db;
    BackgroundJob failing(db.params(), [](Connection &connection, JobControl &) {
        connection.execute(u"SELECT * FROM yok"_s);
    });
    // The driver's error text, naming the missing table, arrives as the finished signal's text.
    EXPECT_TRUE(run(failing).contains(u"yok"_s));

    // Parameters naming a database file that does not exist make the open fail; the work must then
    // never run, and the failure still ends the run with a non-empty text.
    ConnectionParams missing = db.params();
    missing.database = u"yok.db"_s;
    bool ran = false;
    BackgroundJob unopened(missing, [&](Connection &, JobControl &) { ran = true; });
    EXPECT_FALSE(run(unopened).isEmpty());
    EXPECT_FALSE(ran);
}

TEST(BackgroundJob, CancelReachesTheWork)
{
    TestDatabase db;
    // started is written on the worker thread and polled here, hence atomic; sawCancel is only
    // read after the job has finished.
    std::atomic_bool started = false;
    bool sawCancel = false;
    BackgroundJob job(db.params(), [&](Connection &, JobControl &control) {
        started = true;
        // qWaitFor polls isCancelled for up to 10 s and returns true once it holds, so sawCancel
        // is true only if the cancel reached the running work.
        sawCancel = QTest::qWaitFor([&] { return control.isCancelled(); }, 10'000);
    });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();
    // Waiting until the work has begun makes the cancel land while the work is polling for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10'000));
    job.cancel();
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(sawCancel);
}

TEST(BackgroundJob, RunsShareOneConnectionOnOneThreadAndAFailureDropsIt)
{
    TestDatabase db;
    // Built with parameters but without work; each start below supplies its own work.
    BackgroundJob job(db.params());
    QStringList names;
    QList<QThread *> threads;
    const auto note = [&](Connection &connection, JobControl &) {
        names << connection.database().connectionName();
        threads << QThread::currentThread();
    };
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start(note);
    job.start(note); // busy: nothing more happens
    ASSERT_TRUE(finished.wait(10'000));
    job.start(note);
    ASSERT_TRUE(finished.wait(10'000));
    // Two runs, not three: the start made during the first run was dropped.
    ASSERT_EQ(names.size(), 2);
    // The same connection name and the same thread show that successive runs reuse both.
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(threads[0], threads[1]);

    job.start([](Connection &connection, JobControl &) { connection.execute(u"SELECT * FROM yok"_s); });
    ASSERT_TRUE(finished.wait(10'000));
    // rethrowFailure raises the failed run's error again with its own type.
    EXPECT_THROW(job.rethrowFailure(), DatabaseError);
    job.start(note);
    ASSERT_TRUE(finished.wait(10'000));
    ASSERT_EQ(names.size(), 3);
    // After a failure the connection is dropped, so the next run opens a new one under another
    // name; once that run succeeds there is nothing left to rethrow.
    EXPECT_NE(names[2], names[0]);
    EXPECT_NO_THROW(job.rethrowFailure());
}

TEST(BackgroundJob, WorkWithoutADatabase)
{
    // A default job has no connection parameters; startWithoutConnection hands the work only the
    // control.
    BackgroundJob job;
    QThread *workThread = nullptr;
    job.startWithoutConnection([&](JobControl &) { workThread = QThread::currentThread(); });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(finished.first().first().toString(), QString());
    EXPECT_NE(workThread, QThread::currentThread());

    // A thrown FileError ends the run with its message as the error text and keeps its type for
    // rethrowFailure.
    job.startWithoutConnection([](JobControl &) { throw FileError(u"okunamadı"_s); });
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(finished.last().first().toString(), u"okunamadı"_s);
    EXPECT_THROW(job.rethrowFailure(), FileError);
}

// A query that would run for hours.
const QString Endless = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                        "SELECT count(*) FROM n"_s;

TEST(BackgroundJob, CancelInterruptsARunningStatement)
{
    TestDatabase db;
    BackgroundJob job(db.params());
    std::atomic_bool started = false;
    job.start([&](Connection &connection, JobControl &control) {
        started = true;
        // Passing the control lets readQuery interrupt the statement when the job is cancelled.
        readQuery(connection, Endless, {}, &control);
    });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10'000));
    // Cancelled until it ends: a cancel just before the statement starts would find nothing to interrupt.
    // Without the interrupt this would take hours, not seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            job.cancel();
            return !finished.isEmpty();
        },
        10'000));
    // wasCancelled tells that this run ended through cancel.
    EXPECT_TRUE(job.wasCancelled());

    // The connection stays usable for the next run.
    QVariant count;
    // A plain run after the interrupted one shows that the connection still works and that
    // wasCancelled is reset.
    job.start([&](Connection &connection, JobControl &) { count = connection.scalar(u"SELECT 7"_s); });
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(finished.last().first().toString(), QString());
    EXPECT_FALSE(job.wasCancelled());
    EXPECT_EQ(count.toInt(), 7);
}

TEST(BackgroundJob, EndingTheJobDuringARunStopsItAndClosesItsConnection)
{
    TestDatabase db;
    // A snapshot of the process-wide connection names, against which the job's connection must be
    // gone afterwards.
    const QStringList before = QSqlDatabase::connectionNames();
    std::atomic_bool started = false;
    {
        BackgroundJob job(db.params());
        job.start([&](Connection &connection, JobControl &control) {
            started = true;
            readQuery(connection, Endless, {}, &control);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10'000));
    }
    // Leaving the scope destroyed the job in the middle of the endless query; its connection must
    // have been removed from the list.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}
