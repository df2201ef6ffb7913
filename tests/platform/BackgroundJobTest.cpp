#include "platform/BackgroundJob.h"

#include "platform/Error.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the job and waits for its end; the error it ended with.
QString run(BackgroundJob &job)
{
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();
    EXPECT_TRUE(job.isRunning());
    EXPECT_TRUE(finished.wait(10'000));
    EXPECT_FALSE(job.isRunning());
    return finished.isEmpty() ? u"not finished"_s : finished.first().first().toString();
}

} // namespace

TEST(BackgroundJob, WorksOnItsOwnThreadAndConnectionAndReportsBack)
{
    TestDatabase db;
    db.connection().execute(u"CREATE TABLE t (n int)"_s);
    QThread *workThread = nullptr;
    BackgroundJob job(db.params(), [&](Connection &connection, JobControl &control) {
        workThread = QThread::currentThread();
        EXPECT_NE(connection.database().connectionName(), db.connection().database().connectionName());
        for (int i = 1; i <= 3; ++i) {
            connection.execute(u"INSERT INTO t VALUES (:n)"_s, {{u"n"_s, i}});
            control.progress(i, 3);
        }
    });
    QList<qint64> progress;
    QObject::connect(&job, &BackgroundJob::progress, &job, [&](qint64 done, qint64 total) {
        EXPECT_EQ(QThread::currentThread(), job.thread());
        EXPECT_EQ(total, 3);
        progress << done;
    });

    EXPECT_EQ(run(job), QString());
    EXPECT_NE(workThread, nullptr);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(progress, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(firstColumn(db.connection(), u"SELECT count(*) FROM t"_s), QStringList{u"3"_s});
}

TEST(BackgroundJob, AnErrorEndsTheJobWithItsText)
{
    TestDatabase db;
    BackgroundJob failing(db.params(), [](Connection &connection, JobControl &) {
        connection.execute(u"SELECT * FROM yok"_s);
    });
    EXPECT_TRUE(run(failing).contains(u"yok"_s));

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
    std::atomic_bool started = false;
    bool sawCancel = false;
    BackgroundJob job(db.params(), [&](Connection &, JobControl &control) {
        started = true;
        sawCancel = QTest::qWaitFor([&] { return control.isCancelled(); }, 10'000);
    });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10'000));
    job.cancel();
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(sawCancel);
}
