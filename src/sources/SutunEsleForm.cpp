#include "SutunEsleForm.h"

#include "platform/Named.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "shell/DialogButtons.h"
#include "shell/HeaderFrame.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget *columnList(QWidget *parent, const QString &name, const QString &title)
{
    auto *list = named(new QTreeWidget(parent), name);
    list->setHeaderLabels({title});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    return list;
}

// The selected row of a list; -1 when none is.
int selectedRow(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

void fill(QTreeWidget *list, const QStringList &captions)
{
    list->clear();
    for (const QString &caption : captions)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{caption}));
}

} // namespace

TfrmSutunEsle::TfrmSutunEsle(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), header(new TfrHeader(this)),
      lstSource(columnList(this, QStringLiteral("lstSource"), QStringLiteral("Sütun Adı"))),
      lstDest(columnList(this, QStringLiteral("lstDest"), QStringLiteral("Sütun Adı"))),
      lstConnection(columnList(this, QStringLiteral("lstConnection"), QStringLiteral("Bağlantı Bilgisi"))),
      btnJoin(named(new QPushButton(QStringLiteral("Bağla"), this), QStringLiteral("btnJoin"))),
      btnRemoveLink(named(new QPushButton(QStringLiteral("Sil"), this), QStringLiteral("btnRemoveLink"))),
      btnRemoveAll(named(new QPushButton(QStringLiteral("Hepsini Sil"), this), QStringLiteral("btnRemoveAll"))),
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
    for (QTreeWidget *list : {lstSource, lstConnection}) {
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::DragOnly);
    }
    lstDest->setAcceptDrops(true);
    lstDest->viewport()->setAcceptDrops(true);
    lstDest->setDragDropMode(QAbstractItemView::DropOnly);
    lstDest->viewport()->installEventFilter(this);

    connect(btnJoin, &QPushButton::clicked, this, &TfrmSutunEsle::btnJoinClick);
    connect(btnRemoveLink, &QPushButton::clicked, this, &TfrmSutunEsle::btnRemoveLinkClick);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TfrmSutunEsle::btnRemoveAllClick);
    connect(btnAutoJoin, &QPushButton::clicked, this, &TfrmSutunEsle::btnAutoJoinClick);
    connect(btnGuess, &QPushButton::clicked, this, &TfrmSutunEsle::btnGuessClick);
    connect(btnTamam, &QPushButton::clicked, this, &TfrmSutunEsle::btnTamamClick);
    connect(lstConnection, &QTreeWidget::itemDoubleClicked, this, &TfrmSutunEsle::btnRemoveLinkClick);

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
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    layOutBelowHeader(*this, header, group, dialogButtons(*this, btnTamam, btnCancel));
    setMinimumSize(720, 420);
}

void TfrmSutunEsle::AddDest(const QString &DestName, const QString &Description, int Id)
{
    FMapping.addDest(DestName, Description, Id);
    showMapping();
}

void TfrmSutunEsle::LoadSourceFields(const DataSet &Source)
{
    for (const DataField &field : Source.fields()) {
        if (field.visible)
            FMapping.addSource(field.name, field.caption());
    }
    showMapping();
}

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
    if (source < 0 || dest < 0) {
        FDialogs.information(QStringLiteral("Lütfen Veri ve SMS sütunlarını seçiniz ve tekrar deneyiniz!"));
        return;
    }
    FMapping.link(source, dest);
    showMapping();
}

void TfrmSutunEsle::btnRemoveLinkClick()
{
    const int link = selectedRow(lstConnection);
    if (link < 0) {
        FDialogs.information(QStringLiteral("Lütfen silmek istediğiniz bağlantıyı seçiniz ve tekrar deneyiniz!"));
        return;
    }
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
    if (FMapping.links().isEmpty()) {
        FDialogs.information(QStringLiteral("Lütfen en az bir tane bağlantı yapınız ve tekrar deneyiniz!"));
        return;
    }
    accept();
}

bool TfrmSutunEsle::eventFilter(QObject *watched, QEvent *event)
{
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
    auto *drag = static_cast<QDropEvent *>(event);
    // A data column only over an SMS column; a link anywhere.
    const bool accepted =
        (drag->source() == lstSource && selectedRow(lstSource) >= 0 && lstDest->itemAt(drag->position().toPoint())) ||
        (drag->source() == lstConnection && selectedRow(lstConnection) >= 0);
    drag->setDropAction(Qt::MoveAction);
    drag->setAccepted(accepted);
    return true;
}

bool TfrmSutunEsle::lstDestDrop(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    if (!lstDestDragOver(event) || !drop->isAccepted())
        return true;
    if (drop->source() == lstSource) {
        QTreeWidgetItem *target = lstDest->itemAt(drop->position().toPoint());
        FMapping.link(selectedRow(lstSource), lstDest->indexOfTopLevelItem(target));
    } else {
        FMapping.removeLink(selectedRow(lstConnection));
    }
    drop->acceptProposedAction();
    showMapping();
    return true;
}
