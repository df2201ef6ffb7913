/*
 * Implements the fake's Dialogs calls. Each shown text is appended to `shown` with its kind, and
 * each question or file dialog takes the front of its own queue, so a test queues answers in the
 * order the program will ask. installed() reaches the fake through the running Application, and
 * reset() empties every record and queue between tests.
 */
#include "FakeDialogs.h"

#include "platform/ui/Application.h"

#include <QDialog>
#include <gtest/gtest.h>

FakeDialogs &FakeDialogs::installed()
{
    // A dynamic_cast to a reference throws std::bad_cast when the application's dialogs are not a
    // FakeDialogs.
    return dynamic_cast<FakeDialogs &>(Application::instance()->dialogs());
}

void FakeDialogs::information(const QString &text)
{
    shown << u"information: " + text;
}

void FakeDialogs::information(const QString &text, const QString &detail)
{
    shown << u"information: " + text + u"\n\n" + detail;
}

bool FakeDialogs::question(const QString &text)
{
    shown << u"question: " + text;
    if (answers.isEmpty()) {
        // ADD_FAILURE marks the test failed but lets it run on; the program then takes the "no"
        // path.
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    return answers.takeFirst();
}

Dialogs::Answer FakeDialogs::questionOrCancel(const QString &text)
{
    shown << u"question: " + text;
    if (answersOrCancel.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    return answersOrCancel.takeFirst();
}

void FakeDialogs::error(const QString &text)
{
    shown << u"error: " + text;
}

QString FakeDialogs::openFileName(const QString &caption, const QString &)
{
    if (fileNames.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return {};
    }
    return fileNames.takeFirst();
}

QString FakeDialogs::saveFileName(const QString &caption, const QString &filter, const QString &)
{
    // Save dialogs share the fileNames queue with open dialogs, and the suggested name is ignored.
    return openFileName(caption, filter);
}

int FakeDialogs::exec(QDialog &dialog)
{
    return driveDialog ? driveDialog(dialog) : QDialog::Rejected;
}

void FakeDialogs::reset()
{
    shown.clear();
    answers.clear();
    answersOrCancel.clear();
    fileNames.clear();
    driveDialog = nullptr;
}
