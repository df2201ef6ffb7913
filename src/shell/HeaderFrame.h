#pragma once

#include <QFrame>

class QDialog;
class QLabel;
class QVBoxLayout;

// The header strip at the top of a dialog: a bold caption, a word-wrapped description under it and the
// program's logo at the right. The caption shows "&" as it is; in the description an "&" marks the next
// letter as the mnemonic of the button it names, shown underlined ("&&" shows one "&").
class TfrHeader : public QFrame
{
    Q_OBJECT
public:
    explicit TfrHeader(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setDescription(const QString &description);
    // The description as given, its "&" included.
    QString description() const { return FDescription; }

    // Keeps the logo at the right edge and the description between the caption's indent and the logo.
    void FrameResize();

    QLabel *const lblCaption;
    QLabel *const lblDescription;
    QLabel *const imgLogo;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString FDescription;
};

// Lays a window out under its header strip: the header across the top, and the layout returned for the rest,
// within the window's margins, taking the height the header leaves.
QVBoxLayout *bodyBelowHeader(QWidget &window, TfrHeader *header);

// Lays a dialog out under its header strip: the header across the top, then `content` and the row of
// `buttons` within the dialog's margins. The dialog keeps the size its content asks for.
void layOutBelowHeader(QDialog &dialog, TfrHeader *header, QWidget *content, QWidget *buttons);
