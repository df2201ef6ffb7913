/*
 * Pairs the data columns of an imported table with the SMS columns through FMapping, which holds
 * the source columns, the SMS columns and the links between them. Every change goes through
 * FMapping and is followed by showMapping, which refills all three lists from it. Because of that
 * refill, a row number in any list is the index the mapping takes for that entry. Links are made
 * by selecting a row in each list and pressing the join button, by the two automatic buttons, or
 * by dragging a data column onto an SMS row; dragging a link onto the SMS list removes it. Drags
 * carry only a row number, under a format that belongs to the list they come from, and an event
 * filter on the SMS list's viewport turns drops into mapping calls.
 */
#include "SutunEsleForm.h"

#include "platform/Named.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a drag from the data columns and from the links carries: the dragged row, as text.
const QString DataColumnFormat = QStringLiteral("application/x-arvisms-data-column");
const QString LinkFormat = QStringLiteral("application/x-arvisms-link");

// A list whose drags carry the dragged row under a format of its own, so that a drop tells by the data
// which list the row comes from (QDropEvent::source() knows only a drag run by this process).
class DragList final : public QTreeWidget
{
public:
    // Drag-only: the list starts drags but takes no drops, so a row dropped back on its own list
    // does nothing.
    DragList(QWidget *parent, const QString &format) : QTreeWidget(parent), FFormat(format)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    // The one format this list's drags carry; the SMS list's filter tells the two drag lists apart
    // by it.
    QStringList mimeTypes() const override { return {FFormat}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // With no item there is no drag data, so no drag starts.
        if (items.isEmpty())
            return nullptr;
        auto *dragged = new QMimeData;
        // Only the first item counts, since the lists allow single selection. Its top-level index
        // goes as decimal text, e.g. row 3 as "3", and draggedRow parses it back.
        dragged->setData(FFormat, QByteArray::number(indexOfTopLevelItem(items.first())));
        return dragged;
    }

private:
    QString FFormat;
};

// Makes `list` one column wide, read-only and single-row-selectable, with no tree decoration, and
// passes it to named with `name`. It returns the same pointer so the call can sit in the
// constructor's initializer list.
QTreeWidget *columnList(QTreeWidget *list, const QString &name, const QString &title)
{
    named(list, name);
    list->setHeaderLabels({title});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    return list;
}

// The row of `list` that a drag in `format` carries; -1 when it carries none.
int draggedRow(const QMimeData *data, const QString &format, const QTreeWidget *list)
{
    // A drag with no data, or in the other list's format, counts as none, so a link drag never
    // reads as a data column and the reverse.
    if (!data || !data->hasFormat(format))
        return -1;
    bool ok = false;
    const int row = data->data(format).toInt(&ok);
    // A number that does not parse, or that falls outside the list's current rows, gives -1, e.g.
    // "7" on a list of 5 rows, so a stale drag never reaches the mapping with a bad index.
    return ok && row >= 0 && row < list->topLevelItemCount() ? row : -1;
}

// The selected row of a list; -1 when none is.
int selectedRow(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // Under single selection at most one item is selected; its top-level index is the row.
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

void fill(QTreeWidget *list, const QStringList &captions)
{
    // Clearing first makes a refill replace the rows rather than add to them, and it also drops
    // any selection.
    list->clear();
    for (const QString &caption : captions)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{caption}));
}

} // namespace

// The widgets are made in the initializer list so the const pointer members are set once. FDialogs
// is bound before the body runs, which the guarded connections below need.
TfrmSutunEsle::TfrmSutunEsle(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), header(new TfrHeader(this)),
      lstSource(columnList(new DragList(this, DataColumnFormat), QStringLiteral("lstSource"),
                           QStringLiteral("Sütun Adı"))),
      lstDest(columnList(new QTreeWidget(this), QStringLiteral("lstDest"), QStringLiteral("Sütun Adı"))),
      lstConnection(columnList(new DragList(this, LinkFormat), QStringLiteral("lstConnection"),
                               QStringLiteral("Bağlantı Bilgisi"))),
      btnJoin(named(new QPushButton(QStringLiteral("Bağla"), this), QStringLiteral("btnJoin"))),
      btnRemoveLink(named(new QPushButton(QStringLiteral("Sil"), this), QStringLiteral("btnRemoveLink"))),
      btnRemoveAll(
          named(new QPushButton(QStringLiteral("Hepsini Sil"), this), QStringLiteral("btnRemoveAll"))),
      btnAutoJoin(named(new QPushButton(QStringLiteral("Sırayla"), this), QStringLiteral("btnAutoJoin"))),
      btnGuess(named(new QPushButton(QStringLiteral("Başlığa Göre"), this), QStringLiteral("btnGuess"))),
      btnTamam(named(new QPushButton(QStringLiteral("&Tamam"), this), QStringLiteral("btnTamam"))),
      btnCancel(named(new QPushButton(QStringLiteral("&Vazgeç"), this), QStringLiteral("btnCancel"))),
      FDialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSutunEsle"));
    setWindowTitle(QStringLiteral("Yükleme Seçenekleri"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    header->setCaption(QStringLiteral("Yükleme Seçenekleri"));
    header->setDescription(
        QStringLiteral("Lütfen yükleme için gerekli eşleştirmeyi yapınız ve Tamam düğmesine basınız."));

    // Data columns and links are dragged; only the SMS list takes drops.
    lstDest->setAcceptDrops(true);
    // Drops arrive at the viewport, not at the tree widget, so the viewport must accept them too,
    // and it is the object the event filter watches.
    lstDest->viewport()->setAcceptDrops(true);
    lstDest->setDragDropMode(QAbstractItemView::DropOnly);
    // The dialog filters the viewport's events, so drag and drop reach lstDestDragOver and
    // lstDestDrop before the tree handles them itself.
    lstDest->viewport()->installEventFilter(this);

    connect(btnJoin, &QPushButton::clicked, this, guarded(FDialogs, this, &TfrmSutunEsle::btnJoinClick));
    connect(btnRemoveLink, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmSutunEsle::btnRemoveLinkClick));
    connect(btnRemoveAll, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmSutunEsle::btnRemoveAllClick));
    connect(btnAutoJoin, &QPushButton::clicked, this,
            guarded(FDialogs, this, &TfrmSutunEsle::btnAutoJoinClick));
    connect(btnGuess, &QPushButton::clicked, this, guarded(FDialogs, this, &TfrmSutunEsle::btnGuessClick));
    connect(btnTamam, &QPushButton::clicked, this, guarded(FDialogs, this, &TfrmSutunEsle::btnTamamClick));
    // A double-click on a link runs the same handler as the remove button. That handler works on
    // the selected link row, not on the item the signal passes.
    connect(lstConnection, &QTreeWidget::itemDoubleClicked, this, &TfrmSutunEsle::btnRemoveLinkClick);

    // Grid layout: column 0 holds the data columns, column 1 the SMS columns, column 2 the button
    // stack and column 3 the links; row 0 holds the captions and row 1 the lists.
    auto *group = new QGroupBox(QStringLiteral("Yükleme Seçenekleri"), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Veri Sütunları"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("SMS Sütunları"), group), 0, 1);
    grid->addWidget(lstSource, 1, 0);
    grid->addWidget(lstDest, 1, 1);
    auto *linkButtons = new QVBoxLayout;
    linkButtons->addWidget(btnJoin);
    linkButtons->addWidget(btnRemoveLink);
    linkButtons->addWidget(btnRemoveAll);
    auto *autoGroup = new QGroupBox(QStringLiteral("Otomatik Bağlama"), group);
    auto *autoLayout = new QVBoxLayout(autoGroup);
    autoLayout->addWidget(btnAutoJoin);
    autoLayout->addWidget(btnGuess);
    linkButtons->addWidget(autoGroup);
    linkButtons->addStretch();
    grid->addLayout(linkButtons, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Aktarma Bilgisi"), group), 0, 3);
    grid->addWidget(lstConnection, 1, 3);
    // Stretches of 1, 1 and 2 make the link list as wide as the two column lists together, while
    // the button column keeps its natural width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    layOutBelowHeader(*this, header, group, dialogButtons(*this, btnTamam, btnCancel));
    setMinimumSize(720, 420);
}

void TfrmSutunEsle::AddDest(const QString &DestName, const QString &Description, int Id)
{
    // The SMS list shows the new column at once, because of the refill below.
    FMapping.addDest(DestName, Description, Id);
    showMapping();
}

void TfrmSutunEsle::LoadSourceFields(const DataSet &Source)
{
    for (const DataField &field : Source.fields()) {
        // Hidden fields never become data columns, so the source row numbers count only the
        // visible fields.
        if (field.visible)
            FMapping.addSource(field.name, field.caption());
    }
    showMapping();
}

// Data columns are shown by label, SMS columns by description and links by their own caption. Row
// i of each list is entry i of the mapping's list, and the click and drop handlers rely on this
// when they pass row numbers to FMapping.
void TfrmSutunEsle::showMapping()
{
    QStringList sources, dests, links;
    for (const TDataColumn &column : FMapping.sources())
        sources.append(column.Label);
    for (const TSourceInfo &column : FMapping.dests())
        dests.append(column.Description);
    for (const TLinkInfo &link : FMapping.links())
        links.append(link.caption());
    fill(lstSource, sources);
    fill(lstDest, dests);
    fill(lstConnection, links);
}

void TfrmSutunEsle::btnJoinClick()
{
    const int source = selectedRow(lstSource);
    const int dest = selectedRow(lstDest);
    // Both lists need a selected row. Without one the user is told and the mapping stays as it is.
    if (source < 0 || dest < 0) {
        FDialogs.information(QStringLiteral("Lütfen Veri ve SMS sütunlarını seçiniz ve tekrar deneyiniz!"));
        return;
    }
    // The refill after linking clears both selections, so the next join needs both rows picked
    // again.
    FMapping.link(source, dest);
    showMapping();
}

void TfrmSutunEsle::btnRemoveLinkClick()
{
    const int link = selectedRow(lstConnection);
    if (link < 0) {
        FDialogs.information(
            QStringLiteral("Lütfen silmek istediğiniz bağlantıyı seçiniz ve tekrar deneyiniz!"));
        return;
    }
    // The selected row is the link's index in the mapping, as showMapping lists the links in the
    // mapping's order.
    FMapping.removeLink(link);
    showMapping();
}

void TfrmSutunEsle::btnRemoveAllClick()
{
    FMapping.removeAll();
    showMapping();
}

void TfrmSutunEsle::btnAutoJoinClick()
{
    // The automatic buttons work on the whole mapping; which columns they pair is left to
    // ColumnMapping.
    FMapping.linkInOrder();
    showMapping();
}

void TfrmSutunEsle::btnGuessClick()
{
    FMapping.linkByHeader();
    showMapping();
}

void TfrmSutunEsle::btnTamamClick()
{
    // An OK press with no links keeps the dialog open; the caller reads links() only after accept.
    if (FMapping.links().isEmpty()) {
        FDialogs.information(QStringLiteral("Lütfen en az bir tane bağlantı yapınız ve tekrar deneyiniz!"));
        return;
    }
    accept();
}

bool TfrmSutunEsle::eventFilter(QObject *watched, QEvent *event)
{
    // Only the SMS list's viewport is handled here. Its drag enter, drag move and drop events are
    // consumed, because both handlers return true, so the tree's own drop handling never runs;
    // every other event goes to QDialog.
    if (watched == lstDest->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return lstDestDragOver(event);
        case QEvent::Drop:
            return lstDestDrop(event);
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmSutunEsle::lstDestDragOver(QEvent *event)
{
    // Drag enter, drag move and drop events are all QDropEvent subclasses, so the cast holds for
    // each type that is routed here.
    auto *drag = static_cast<QDropEvent *>(event);
    const bool dataColumn = draggedRow(drag->mimeData(), DataColumnFormat, lstSource) >= 0;
    const bool link = draggedRow(drag->mimeData(), LinkFormat, lstConnection) >= 0;
    // A data column drops only on an SMS column, a link anywhere; the drag is taken in when it enters
    // anywhere, so that it may still reach an SMS column.
    const bool accepted =
        link ||
        (dataColumn && (event->type() == QEvent::DragEnter || lstDest->itemAt(drag->position().toPoint())));
    // A move is proposed whether a column or a link is dragged; the drop handler tells the two
    // apart again.
    drag->setDropAction(Qt::MoveAction);
    drag->setAccepted(accepted);
    return true;
}

bool TfrmSutunEsle::lstDestDrop(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    // The drag-over check runs again on the Drop event itself. Its type is not DragEnter, so a
    // data column dropped on empty space below the last SMS row is refused here and the mapping is
    // left alone.
    if (!lstDestDragOver(event) || !drop->isAccepted())
        return true;
    const int source = draggedRow(drop->mimeData(), DataColumnFormat, lstSource);
    if (source >= 0) {
        QTreeWidgetItem *target = lstDest->itemAt(drop->position().toPoint());
        // The acceptance check has proved that itemAt found a row, so a valid SMS row index goes
        // to link.
        FMapping.link(source, lstDest->indexOfTopLevelItem(target));
    } else {
        // The drag was accepted and is not a data column, so it is a link, and draggedRow gives a
        // valid link row.
        FMapping.removeLink(draggedRow(drop->mimeData(), LinkFormat, lstConnection));
    }
    drop->acceptProposedAction();
    showMapping();
    return true;
}
