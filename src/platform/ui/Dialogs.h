#pragma once

#include <QString>

class QDialog;

// Every message box, question, file dialog and modal run of the program goes through this, so that tests
// can answer them.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual void information(const QString &text) = 0;
    // A notice with a second, smaller line below it, such as the file it is about.
    virtual void information(const QString &text, const QString &detail) = 0;
    // Yes/No; true for Yes.
    virtual bool question(const QString &text) = 0;
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };
    // "Evet", "Hayır" and "Vazgeç"; closing the box is Cancel.
    virtual Answer questionOrCancel(const QString &text) = 0;
    // The general error box.
    virtual void error(const QString &text) = 0;
    // An empty name when the operator cancels.
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) = 0;
    // Runs `dialog` modally and returns its result code.
    virtual int exec(QDialog &dialog) = 0;

    // Shows the exception being handled in the general error box; call from a catch block.
    void showCurrentException();
};

// The real boxes and file dialogs, captioned with the application title, over the active window.
class QtDialogs final : public Dialogs
{
public:
    void information(const QString &text) override;
    void information(const QString &text, const QString &detail) override;
    bool question(const QString &text) override;
    Answer questionOrCancel(const QString &text) override;
    void error(const QString &text) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    int exec(QDialog &dialog) override;
};
