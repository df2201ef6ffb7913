#pragma once

#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <functional>

// Records what the program shows and answers from queues set by the test. A question or file dialog with
// no answer queued fails the test.
class FakeDialogs final : public Dialogs
{
public:
    // The fake the test application installed.
    static FakeDialogs &installed();

    void information(const QString &text) override;
    void information(const QString &text, const QString &detail) override;
    bool question(const QString &text) override;
    Answer questionOrCancel(const QString &text) override;
    void error(const QString &text) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    int exec(QDialog &dialog) override;

    void reset();

    // Every text shown, in order, each prefixed with its kind: "information: ", "question: ", "error: ". A
    // detail follows its text after a blank line.
    QStringList shown;
    QList<bool> answers;
    QList<Answer> answersOrCancel;
    QStringList fileNames;
    // Drives a modal dialog and returns its result; unset: the dialog is rejected.
    std::function<int(QDialog &)> driveDialog;
};
