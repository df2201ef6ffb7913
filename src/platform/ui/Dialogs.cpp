/*
 * QtDialogs carries out the Dialogs interface with QMessageBox and QFileDialog, parented to the
 * active window and, where given, titled with Application::title(). Dialogs::showCurrentException
 * is shared by every implementation: it rethrows the exception being handled and passes its
 * message to the virtual error.
 */
#include "Dialogs.h"

#include "Application.h"
#include "platform/Error.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void QtDialogs::information(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), Application::title(), text);
}

void QtDialogs::information(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Information, Application::title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(detail);
    box.exec();
}

bool QtDialogs::question(const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), Application::title(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::questionOrCancel(const QString &text)
{
    QMessageBox box(QMessageBox::Question, Application::title(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    // The standard buttons are relabelled to "Evet", "Hayır" and "Vazgeç", whatever the Qt
    // translation.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Hayır"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Vazgeç"));
    // Escape presses Cancel instead of leaving the choice to the box.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any other result, such as closing the window, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

void QtDialogs::error(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), Application::title(), text);
}

QString QtDialogs::openFileName(const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, {}, filter);
}

QString QtDialogs::saveFileName(const QString &caption, const QString &filter, const QString &suggested)
{
    // `suggested` goes in as the dialog's starting path, so it can name a folder and a file.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

int QtDialogs::exec(QDialog &dialog)
{
    return dialog.exec();
}

void Dialogs::showCurrentException()
{
    try {
        // Rethrows the exception being handled. Called with none in flight, this bare throw makes
        // the C++ runtime call std::terminate.
        throw;
    } catch (const std::exception &e) {
        error(errorMessage(e));
    } catch (...) {
        // Exceptions not derived from std::exception have no message to show, so a fixed generic
        // text is shown instead.
        error(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
}
