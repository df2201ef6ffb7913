/*
 * Tests the Ribbon widget and CommandGroup, which enables and disables a set of buttons together.
 * A small ribbon is checked for captions, tool tips, icons, two-line captions and the section
 * line. CommandGroup is checked with a button destroyed after being added and with a button added
 * late. The full main-window ribbon, described by kMainRibbon and built by build(), is laid out
 * 1024 pixels wide under ProgramStyle with a header below. Every button and group caption there
 * must fit whole, and every button must show an icon.
 */
#include "platform/ui/Ribbon.h"

#include "shell/HeaderFrame.h"
#include "support/StyledShots.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// True when the icon paints at least one visible pixel at this size.
bool hasInk(const QIcon &icon, int size)
{
    // Any pixel with nonzero alpha counts, so a faint edge already counts as ink.
    const QImage image = icon.pixmap(size, size).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// An empty hint leaves the tool tip equal to the caption, as the first test shows. section puts a
// line before the button, and needsDatabase adds the button to the CommandGroup.
struct Button
{
    QString name, caption, icon, hint;
    bool section = false;
    bool needsDatabase = true;
};

struct Group
{
    QString caption;
    QList<Button> buttons;
};

struct Tab
{
    QString caption;
    QList<Group> groups;
};

// The ribbon of the main window.
// clang-format off
const QList<Tab> kMainRibbon = {
    {u"Genel İşlemler"_s, {
        {u"Genel Mesaj Gönder"_s, {
            {u"btnExcel"_s, u"Excel'den Mesaj Gönder"_s, u"x-office-spreadsheet"_s, {}},
            {u"btnODBC"_s, u"ODBC Bağlantısından Mesaj Gönder"_s, u"network-server"_s, {}},
            {u"btnMusterilereMesajGonder"_s, u"Müşterilere Mesaj Gönder"_s, u"mail-send"_s, {}},
            {u"btnSablonListesi"_s, u"Şablon Listesi..."_s, u"text-x-generic-template"_s, u"Şablon Listesi"_s,
             true, false},
        }},
        {u"Raporlar"_s, {
            {u"btnSMSListeleri"_s, u"SMS Listeleri"_s, u"mail-send-receive"_s, {}},
            {u"btnOzetRapor"_s, u"Özet Rapor"_s, u"x-office-document"_s, {}},
            {u"btnDetayRapor"_s, u"Detaylı Rapor"_s, u"document-properties"_s, {}},
        }},
        {u"Veri Tabanı"_s, {
            {u"btnVeriTabaniSec"_s, u"Veri Tabanı Seç..."_s, u"drive-harddisk"_s, u"Veri Tabanı Seç"_s, false, false},
        }},
    }},
    {u"Entegrasyon ve Ayarlar"_s, {
        {u"Winner Entegrasyon"_s, {
            {u"btnYetkiliKullanici"_s, u"Yetkili Kullanıcı Tanımları"_s, u"system-users"_s, {}},
            {u"btnPerakendeSatis"_s, u"Perakende Satış"_s, u"accessories-calculator"_s, {}},
            {u"btnOzelGunler"_s, u"Özel Günler"_s, u"x-office-calendar"_s, {}, true},
            {u"btnTaksitHatirlatma"_s, u"Taksit Hatırlatma"_s, u"appointment-soon"_s, {}},
            {u"btnAlisVeris"_s, u"Alış Veriş Sonrası"_s, u"emblem-favorite"_s, {}},
            {u"btnGecikmisOdeme"_s, u"Gecikmiş Ödeme Uyarısı"_s, u"dialog-warning"_s, {}},
            {u"btnOnOdemeliSiparis"_s, u"Ön Ödemeli Sipariş Onay"_s, u"emblem-default"_s, {}},
        }},
        {u"Ayarlar"_s, {
            {u"btnVeriTabani"_s, u"Veri Tabanı Ayarları"_s, u"preferences-system"_s, {}, false, false},
            {u"btnSMSAyari"_s, u"SMS Ayarları"_s, u"emblem-system"_s, {}},
        }},
    }},
};
// clang-format on

// Builds the ribbon; the commands that need a database go into `needsDatabase`. Returns the number of
// buttons.
qsizetype build(Ribbon &ribbon, CommandGroup &needsDatabase)
{
    qsizetype count = 0;
    for (const Tab &tab : kMainRibbon) {
        QWidget *page = ribbon.addTab(tab.caption);
        for (const Group &group : tab.groups) {
            RibbonGroup *ribbonGroup = ribbon.addGroup(page, group.caption);
            for (const Button &button : group.buttons) {
                // The section line goes in before the button that asks for it.
                if (button.section)
                    ribbonGroup->addSection();
                QToolButton *added =
                    ribbonGroup->addButton(button.name, button.caption, button.icon, button.hint);
                if (button.needsDatabase)
                    needsDatabase.add(added);
                ++count;
            }
        }
    }
    return count;
}

// Whether `widget` lies wholly inside `window` at no less than the size it asks for.
bool shownWhole(const QWidget *widget, const QWidget *window)
{
    // The widget's rectangle, mapped into the window, must lie inside the window, and its size
    // must be at least its size hint. A clipped or squeezed widget fails.
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QSize wanted = widget->sizeHint();
    return window->rect().contains(inWindow) && widget->width() >= wanted.width() &&
           widget->height() >= wanted.height();
}

} // namespace

TEST(Ribbon, ButtonsCarryCaptionHintAndIconUnderTheirNames)
{
    Ribbon ribbon;
    QWidget *tab = ribbon.addTab(u"Genel İşlemler"_s);
    RibbonGroup *group = ribbon.addGroup(tab, u"Genel Mesaj Gönder"_s);
    group->addButton(u"btnODBC"_s, u"ODBC Bağlantısından Mesaj Gönder"_s, u"network-server"_s);
    group->addSection();
    // The icon name matches no icon, and the button must still show visible pixels.
    group->addButton(u"btnSablonListesi"_s, u"Şablon Listesi..."_s, u"no-such-icon"_s, u"Şablon Listesi"_s);
    ribbon.show();

    const struct
    {
        QString name, caption, hint;
    } cases[] = {
        {u"btnODBC"_s, u"ODBC Bağlantısından Mesaj Gönder"_s, u"ODBC Bağlantısından Mesaj Gönder"_s},
        {u"btnSablonListesi"_s, u"Şablon Listesi..."_s, u"Şablon Listesi"_s},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name.toStdString());
        const auto *button = ribbon.findChild<QToolButton *>(expected.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), expected.caption);
        EXPECT_EQ(button->toolTip(), expected.hint);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_GE(button->iconSize().width(), 32);
        EXPECT_TRUE(hasInk(button->icon(), 32)) << "no button is blank, whatever its icon name";
    }
    EXPECT_EQ(ribbon.tabText(0), u"Genel İşlemler"_s);
    EXPECT_EQ(group->findChild<QLabel *>()->text(), u"Genel Mesaj Gönder"_s);

    // The long caption is drawn over two lines, so the button is narrower than the caption on one line.
    const auto *odbc = ribbon.findChild<QToolButton *>(u"btnODBC"_s);
    EXPECT_LT(odbc->width(), odbc->fontMetrics().horizontalAdvance(odbc->text()));
    // The section's line stands between the two buttons.
    const auto *line = group->findChild<QFrame *>(u"ribbonSection"_s);
    ASSERT_NE(line, nullptr);
    // Left to right: the first button, then the line, then the second button.
    EXPECT_LT(odbc->geometry().right(), line->x());
    EXPECT_LT(line->geometry().right(), ribbon.findChild<QToolButton *>(u"btnSablonListesi"_s)->x());
}

TEST(CommandGroup, EnablesAndDisablesItsCommandsAsOne)
{
    QToolButton first, second, outside;
    CommandGroup group;
    group.add(&first);
    group.add(&second);
    {
        // This button is destroyed while still in the group, and the later setEnabled calls must
        // still work.
        QToolButton destroyed;
        group.add(&destroyed);
    }

    group.setEnabled(false);
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(second.isEnabled());
    // A button outside the group keeps its own state.
    EXPECT_TRUE(outside.isEnabled());

    QToolButton late;
    group.add(&late);
    EXPECT_FALSE(late.isEnabled()) << "a command added later takes the group's state";

    group.setEnabled(true);
    EXPECT_TRUE(first.isEnabled());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_TRUE(late.isEnabled());
}

// The main window's ribbon over a header strip, 1024 pixels wide, in our style: every caption whole, every
// button with an icon. With ARVISMS_SCREENSHOT set to a file name, both tabs are saved there as one picture.
TEST(Ribbon, MainWindowRibbonFitsAt1024Pixels)
{
    const ProgramStyle style;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *ribbon = new Ribbon(&window);
    CommandGroup needsDatabase;
    const qsizetype commands = build(*ribbon, needsDatabase);
    auto *header = new TfrHeader(&window);
    header->setCaption(u"Sorgu Şablonu Ekle"_s);
    header->setDescription(
        u"Lütfen eklemek istediğiniz sorgu şablonu bilgilerini giriniz ve &Tamam düğmesine "
        "basınız. Şablon, seçtiğiniz veri tabanına kaydedilir ve sonraki gönderimlerde "
        "listeden seçilebilir."_s);
    layout->addWidget(ribbon);
    layout->addWidget(header);
    layout->addStretch();
    // The height is the ribbon's preferred height plus the header's, with 20 pixels to spare.
    window.resize(1024, ribbon->sizeHint().height() + header->height() + 20);
    window.show();

    QList<QImage> shots;
    qsizetype buttons = 0;
    for (int index = 0; index < ribbon->count(); ++index) {
        ribbon->setCurrentIndex(index);
        // Database commands are enabled on the first tab and disabled on the second, so the shots
        // show both states.
        needsDatabase.setEnabled(index == 0);
        // Lets the tab switch and layout take effect before measuring and grabbing.
        QCoreApplication::processEvents();
        const QList<QToolButton *> tabButtons = ribbon->widget(index)->findChildren<QToolButton *>();
        buttons += tabButtons.size();
        for (const QToolButton *button : tabButtons) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_TRUE(shownWhole(button, &window));
            EXPECT_TRUE(hasInk(button->icon(), 32));
        }
        for (const QLabel *caption : ribbon->widget(index)->findChildren<QLabel *>())
            EXPECT_TRUE(shownWhole(caption, &window)) << caption->text().toStdString();
        shots.append(window.grab().toImage());
    }
    // The buttons found on the pages must be exactly as many as build() added.
    EXPECT_EQ(buttons, commands);
    const QLabel *description = header->lblDescription;
    // The description label must be tall enough for its wrapped text at its current width.
    EXPECT_LE(description->heightForWidth(description->width()), description->height());
    saveShotsIfAsked(shots);
}
