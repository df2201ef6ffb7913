/*
 * Builds the frame that lists the tbKSNListe messages of one status over conSMS and acts on the
 * selected rows. The status buttons sit in an exclusive group that calls setMesajDurum, which
 * retitles the group box, checks the button and reloads qryListe with :durum. Delete and resend
 * work on the grid's selection inside a transaction on conSMS; when they fail they reload the list
 * and pass the exception on. qryListe's statements come from the connection's dialect, and the
 * grid's columns must exist before its stored layout is restored.
 */
#include "MesajListesiFrame.h"

#include "SMSGondermeBilgileriForm.h"
#include "gateway/CodeLabelSql.h"
#include "gateway/MessageQueue.h"
#include "gateway/SMSConstV2.h"
#include "platform/DisplayText.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Icons.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The columns of the list, the message group as its label.
QString listColumns(const SqlDialect &dialect)
{
    // The label expression is aliased mesaj_grubu, so the grid's column for that field shows the
    // label whichever dialect builds it.
    return u"tbKSNListe.id, tbKSNListe.durum, " +
           codeLabelSql(dialect, QStringLiteral("tbKSNListe.mesaj_grubu"), mgNone, mgGecikmisOdeme,
                        groupListLabel, QStringLiteral("mesaj_grubu"), groupListLabel(mgOnOdemeliSiparis)) +
           u", tbKSNListe.gonderme_baslangic, tbKSNListe.gonderme_bitis, tbKSNListe.gsm, "
           u"tbKSNListe.hemen_gonder, "
           u"tbKSNListe.mesaj, tbKSNListe.rapor_id, tbKSNListe.sms_sayisi, tbKSNListe.kayit_tarihi, "
           u"tbKSNListe.aciklama FROM tbKSNListe";
}

// The list is capped at this many rows, registered within this many days.
constexpr int MaxRows = 5000;
constexpr int ListDays = 60;

// Buttons join the bar in call order, which is the order their members are declared, since the
// constructor's initialisers run in that order. The tooltip drops the accelerator mark, so "&Sil"
// shows "Sil".
QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text, const QIcon &icon)
{
    auto *button = named(new QToolButton(bar), name);
    button->setText(text);
    button->setToolTip(QString(text).remove(u'&'));
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QToolButton *statusButton(QToolBar *bar, const QString &name, TMesajDurumu status, const QString &iconName)
{
    QToolButton *button = toolButton(bar, name, statusButtonCaption(status), Icons::icon(iconName));
    // Only made checkable here; FStatusButtons is what makes the five exclusive.
    button->setCheckable(true);
    return button;
}

} // namespace

TfrMesajListesi::Statements TfrMesajListesi::qryListeStatements(const SqlDialect &dialect)
{
    // The list keeps rows newer than ListDays days, newest first, so with MaxRows it is the newest
    // 5000 of the last 60 days. The refresh re-reads one row by :id, and the update writes every
    // column but id, keyed by :Old_id.
    return {
        dialect.selectTop(MaxRows, listColumns(dialect) +
                                       u" WHERE tbKSNListe.durum = :durum AND tbKSNListe.kayit_tarihi > " +
                                       dialect.daysAgo(ListDays) + u" ORDER BY kayit_tarihi DESC"),
        dialect.selectTop(MaxRows, listColumns(dialect) + u" WHERE tbKSNListe.id = :id"),
        QStringLiteral(
            "UPDATE tbKSNListe SET gsm = :gsm, mesaj = :mesaj, durum = :durum, rapor_id = :rapor_id, "
            "aciklama = :aciklama, hemen_gonder = :hemen_gonder, gonderme_baslangic = :gonderme_baslangic, "
            "gonderme_bitis = :gonderme_bitis, sms_sayisi = :sms_sayisi, kayit_tarihi = :kayit_tarihi "
            "WHERE id = :Old_id"),
        QStringLiteral("DELETE FROM tbKSNListe WHERE id = :Old_id"),
    };
}

TfrMesajListesi::TfrMesajListesi(const FrameContext &context, QWidget *parent)
    : QWidget(parent), cxGroupBox1(new QGroupBox(QStringLiteral("Gönderilecek SMS Listesi"), this)),
      bmMesajListesiBar1(new QToolBar(QStringLiteral("Mesaj Listesi Yönetimi"), cxGroupBox1)),
      btnGonderilecekSMS(statusButton(bmMesajListesiBar1, QStringLiteral("btnGonderilecekSMS"), mdBeklemede,
                                      QStringLiteral("appointment-soon"))),
      btnGonderilenSMS(statusButton(bmMesajListesiBar1, QStringLiteral("btnGonderilenSMS"), mdGonderildi,
                                    QStringLiteral("mail-send"))),
      btnIletilenSMS(statusButton(bmMesajListesiBar1, QStringLiteral("btnIletilenSMS"), mdRaporAlindi,
                                  QStringLiteral("emblem-default"))),
      btnHataliSMS(statusButton(bmMesajListesiBar1, QStringLiteral("btnHataliSMS"), mdHata,
                                QStringLiteral("dialog-warning"))),
      btnSonucuBilinmeyenSMS(statusButton(bmMesajListesiBar1, QStringLiteral("btnSonucuBilinmeyenSMS"),
                                          mdSonucuBilinmiyor, QStringLiteral("dialog-question"))),
      btnSil(toolButton(bmMesajListesiBar1, QStringLiteral("btnSil"), QStringLiteral("&Sil"),
                        QIcon::fromTheme(QStringLiteral("edit-delete"),
                                         bmMesajListesiBar1->style()->standardIcon(QStyle::SP_TrashIcon)))),
      btnTekrarGonder(toolButton(bmMesajListesiBar1, QStringLiteral("btnTekrarGonder"),
                                 QStringLiteral("&Tekrar Gönder"),
                                 Icons::icon(QStringLiteral("mail-send-receive")))),
      qryListe(new QueryDataSet(context.conSMS, this)),
      tvMesajListesi(new DataGrid(context.dialogs, QStringLiteral("tvMesajListesi"), cxGroupBox1)),
      FContext(context), FStatusButtons(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frMesajListesi"));
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    bmMesajListesiBar1->setObjectName(QStringLiteral("bmMesajListesiBar1"));
    bmMesajListesiBar1->setMovable(false);
    bmMesajListesiBar1->setFloatable(false);
    bmMesajListesiBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // The status buttons stand apart from the commands on the rows.
    for (QAction *action : bmMesajListesiBar1->actions()) {
        // actions() returns a copy, so inserting while looping is allowed; the separator goes
        // before btnSil's action, between the last status button and the commands.
        if (bmMesajListesiBar1->widgetForAction(action) == btnSil)
            bmMesajListesiBar1->insertSeparator(action);
    }

    FStatusButtons->setExclusive(true);
    // Each button's id is its TMesajDurumu value: idClicked hands it straight to setMesajDurum,
    // and setMesajDurum finds the button to check by it.
    FStatusButtons->addButton(btnGonderilecekSMS, mdBeklemede);
    FStatusButtons->addButton(btnGonderilenSMS, mdGonderildi);
    FStatusButtons->addButton(btnHataliSMS, mdHata);
    FStatusButtons->addButton(btnIletilenSMS, mdRaporAlindi);
    FStatusButtons->addButton(btnSonucuBilinmeyenSMS, mdSonucuBilinmiyor);
    connect(FStatusButtons, &QButtonGroup::idClicked, this,
            [this](int status) { setMesajDurum(static_cast<TMesajDurumu>(status)); });
    connect(btnSil, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrMesajListesi::btnSilClick));
    connect(btnTekrarGonder, &QToolButton::clicked, this,
            guarded(FContext.dialogs, this, &TfrMesajListesi::btnTekrarGonderClick));

    qryListe->setObjectName(QStringLiteral("qryListe"));
    // Built from conSMS's dialect, so the SQL matches the database that connection reaches.
    const Statements statements = qryListeStatements(context.conSMS.dialect());
    qryListe->setSql(statements.select);
    qryListe->setRefreshSql(statements.refresh);
    qryListe->setUpdateSql(statements.update);
    qryListe->setDeleteSql(statements.remove);

    setUpGrid();

    auto *groupLayout = new QVBoxLayout(cxGroupBox1);
    groupLayout->addWidget(bmMesajListesiBar1);
    groupLayout->addWidget(tvMesajListesi, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGroupBox1);

    // Restored after setUpGrid has added the columns and before the first open.
    tvMesajListesi->restoreLayoutFromSettings();
    // FMesajDurum already holds mdBeklemede, but only the setter checks the button, sets the title
    // and opens the query.
    setMesajDurum(mdBeklemede);
}

TfrMesajListesi::~TfrMesajListesi()
{
    // The grid still exists here: child widgets are deleted by QWidget's destructor, which runs
    // after this body.
    tvMesajListesi->storeLayoutInSettings();
}

void TfrMesajListesi::setUpGrid()
{
    DataGrid *grid = tvMesajListesi;
    // Rows are never edited in place; multi-selection lets delete and resend act on several rows
    // at once.
    grid->setReadOnly(true);
    grid->setMultiSelect(true);
    grid->setMemoLines(3);
    grid->setFooterVisible(true);

    // Each column is wide enough for its caption and for a typical value.
    const QString dateTime = displayText(QDateTime(QDate(2013, 12, 28), QTime(23, 59)));
    // An empty sample leaves the width to the caption. The rapor_id sample is the longest text a
    // 32-bit int can have, and the memo samples size the message column at 42 characters and the
    // description at 24.
    const struct
    {
        const char16_t *field;
        const char16_t *caption;
        GridColumn::Options options;
        QString sample;
    } columns[] = {
        {u"mesaj_grubu", u"Mesaj Grubu", {}, QStringLiteral("Çocukların Doğum Günü")},
        {u"hemen_gonder", u"Hemen Gönder", GridColumn::CheckBox, {}},
        {u"gonderme_baslangic", u"Gönderme Başlangıç", {}, dateTime},
        {u"gonderme_bitis", u"Gönderme Bitiş", {}, dateTime},
        {u"gsm", u"GSM", GridColumn::Memo, QStringLiteral("+905320000000")},
        // Also the footer's sum.
        {u"sms_sayisi", u"SMS Sayısı", {}, QStringLiteral("SMS Sayısı = 00000")},
        {u"mesaj", u"Mesaj", GridColumn::Memo, QString(42, u'n')},
        {u"rapor_id", u"Rapor Id", {}, QStringLiteral("-2147483648")},
        {u"kayit_tarihi", u"Kayıt Tarihi", {}, dateTime},
        {u"durum", u"durum", GridColumn::Hidden | GridColumn::NotCustomisable, {}},
        {u"id", u"id", GridColumn::Hidden | GridColumn::NotCustomisable, {}},
        {u"aciklama", u"Açıklama", {}, QString(24, u'n')},
    };
    const QFontMetrics metrics = grid->fontMetrics();
    for (const auto &column : columns) {
        const QString field = QString::fromUtf16(column.field);
        const QString caption = QString::fromUtf16(column.caption);
        // Messages are stored escaped; the list shows what the customer reads.
        grid->addColumn(field, caption, column.options, field == u"mesaj" ? readableMessage : nullptr);
        // Room for the cell margins and the header's sort indicator.
        const int width =
            qMax(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(column.sample)) + 24;
        // For example, "Hemen Gönder" with no sample gets its caption's width plus 24.
        grid->setColumnWidth(field, width);
    }
    // The reason a message failed, or what became of it, is read first.
    grid->moveColumn(QStringLiteral("aciklama"), 1);
    // The count shows under mesaj_grubu, which stays the first column after the move.
    grid->addFooterSummary(QStringLiteral("mesaj_grubu"), GridSummary::Count,
                           QStringLiteral("Kayıt Sayısı = 0"));
    grid->addFooterSummary(QStringLiteral("sms_sayisi"), GridSummary::Sum, QStringLiteral("SMS Sayısı = 0"));
    // Bound last, once every column and summary exists.
    grid->setDataSet(qryListe);
}

void TfrMesajListesi::setMesajDurum(TMesajDurumu value)
{
    FMesajDurum = value;
    // "Gönderilecek SMS Listesi", and so on for the list shown.
    cxGroupBox1->setTitle(statusButtonCaption(value).remove(u'&') + QStringLiteral(" Listesi"));
    // Checking from code keeps the buttons in step when the status is set without a click. value
    // must be one of the five registered statuses, because button() gives null for any other.
    FStatusButtons->button(value)->setChecked(true);
    reload();
}

void TfrMesajListesi::reload()
{
    const WaitCursor wait;
    // Closed first, so the new :durum takes effect when the query opens again.
    qryListe->close();
    qryListe->setParam(QStringLiteral("durum"), int(FMesajDurum));
    qryListe->open();
}

QList<QVariant> TfrMesajListesi::selectedIds() const
{
    const int idColumn = qryListe->requireFieldIndex(QStringLiteral("id"));
    QList<QVariant> ids;
    for (const int row : tvMesajListesi->selectedDataRows())
        ids << qryListe->value(row, idColumn);
    return ids;
}

void TfrMesajListesi::btnSilClick()
{
    if (tvMesajListesi->selectedDataRows().isEmpty()) {
        FContext.dialogs.information(
            QStringLiteral("Lütfen silmek istediğiniz mesajları seçiniz ve tekrar deneyiniz!"));
        return;
    }
    if (!FContext.dialogs.question(QStringLiteral("Seçili mesajları silmek istediğinizden emin misiniz?")))
        return;
    const WaitCursor wait;
    // All or nothing: after a failure the list shows again what the table holds.
    try {
        // The commit is reached only when every selected row was deleted. On success the grid
        // already lacks those rows, so there is no reload.
        Transaction transaction(FContext.conSMS);
        tvMesajListesi->deleteSelectedRows();
        transaction.commit();
    } catch (...) {
        reload();
        // Rethrown so the error still reaches the caller after the reload.
        throw;
    }
}

void TfrMesajListesi::btnTekrarGonderClick()
{
    // Read before the modal dialog opens, so the resend names the rows selected at the click.
    const QList<QVariant> ids = selectedIds();
    if (ids.isEmpty()) {
        FContext.dialogs.information(
            QStringLiteral("Lütfen tekrar göndermek istediğiniz mesajları seçiniz ve tekrar deneyiniz!"));
        return;
    }
    if (!FContext.dialogs.question(
            QStringLiteral("Seçili mesajları tekrar göndermek istediğinizden emin misiniz?")))
        return;
    {
        // The dialog lives only in this block, so it is gone before the reload runs.
        TfrmSMSGondermeBilgileri dialog(FContext.dialogs, false, this);
        // A null QVariant means send now; otherwise the chosen start time is used, e.g. with
        // rbHemenGonder unchecked and 10:00 in edtMesajBaslangic the rows are resent at 10:00. A
        // cancel changes nothing, but the list is still reloaded.
        if (FContext.dialogs.exec(dialog) == QDialog::Accepted)
            resend(ids, dialog.rbHemenGonder->isChecked() ? QVariant() : dialog.edtMesajBaslangic->value());
    }
    // Resent rows leave every list but the pending one.
    reload();
}

void TfrMesajListesi::resend(const QList<QVariant> &ids, const QVariant &later)
{
    const WaitCursor wait;
    // Same pattern as the delete: the commit is reached only if resendMessages returns. On a
    // failure the list is reloaded and the exception rethrown, so btnTekrarGonderClick skips its
    // own reload.
    try {
        Transaction transaction(FContext.conSMS);
        resendMessages(FContext.conSMS, ids, later);
        transaction.commit();
    } catch (...) {
        reload();
        throw;
    }
}
