/*
 * Tests programDataFile, which chooses where a data file is read from, given the executable's
 * folder. In an installed layout, with a bin folder beside the shared data folder, it reads from
 * the shared folder even when a copy sits beside the executable. Otherwise it takes the file
 * beside the executable, whether or not it exists. touch creates empty files and their folders in
 * a temporary root.
 */
#include "platform/ProgramData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void touch(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ProgramData, InstalledProgramReadsItsDataFolder)
{
    QTemporaryDir root;
    const QString bin = root.filePath(u"usr/bin"_s);
    touch(root.filePath(u"usr/share/arvisms/Local.ini"_s));
    touch(root.filePath(u"usr/bin/Local.ini"_s));
    EXPECT_EQ(programDataFile(bin, u"Local.ini"_s), root.filePath(u"usr/share/arvisms/Local.ini"_s));
}

TEST(ProgramData, ProgramInTheBuildTreeReadsBesideItself)
{
    QTemporaryDir root;
    const QString bin = root.filePath(u"build/src"_s);
    touch(root.filePath(u"build/src/Local.ini"_s));
    EXPECT_EQ(programDataFile(bin, u"Local.ini"_s), root.filePath(u"build/src/Local.ini"_s));
    // A file that is nowhere is looked for beside the executable; the caller finds it missing.
    EXPECT_EQ(programDataFile(bin, u"Missing.ini"_s), root.filePath(u"build/src/Missing.ini"_s));
}
