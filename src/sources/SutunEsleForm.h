#pragma once

#include "sources/ColumnMapping.h"

#include <QDialog>

class DataSet;
class Dialogs;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrHeader;

// Pairs the columns of an imported table (data columns) with the recipient columns (SMS columns): by
// hand with "Bağla" or by dragging a data column onto an SMS column, by position ("Sırayla") or by
// header ("Başlığa Göre"). Dragging a link onto the SMS list removes it. After an OK result the caller
// reads links().
class TfrmSutunEsle : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSutunEsle(Dialogs &dialogs, QWidget *parent = nullptr);

    void AddDest(const QString &DestName, const QString &Description, int Id);
    // A data column for every visible field of `Source`, in field order: its label as caption.
    void LoadSourceFields(const DataSet &Source);
    const QList<TLinkInfo> &links() const { return FMapping.links(); }

    TfrHeader *const header;
    QTreeWidget *const lstSource;
    QTreeWidget *const lstDest;
    QTreeWidget *const lstConnection;
    QPushButton *const btnJoin;
    QPushButton *const btnRemoveLink;
    QPushButton *const btnRemoveAll;
    QPushButton *const btnAutoJoin;
    QPushButton *const btnGuess;
    QPushButton *const btnTamam;
    QPushButton *const btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnJoinClick();
    void btnRemoveLinkClick();
    void btnRemoveAllClick();
    void btnAutoJoinClick();
    void btnGuessClick();
    void btnTamamClick();
    // Drag and drop onto the SMS list; true when the event was taken.
    bool lstDestDragOver(QEvent *event);
    bool lstDestDrop(QEvent *event);
    // Shows the three lists as the mapping holds them.
    void showMapping();

    Dialogs &FDialogs;
    ColumnMapping FMapping;
};
