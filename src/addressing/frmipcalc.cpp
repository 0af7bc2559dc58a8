#include "addressing/frmipcalc.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "addressing/ipcalc.h"
#include "ui/octetbox.h"
#include "ui/reportwindow.h"
#include "addressing/subnetlistdelegate.h"
#include "ui/windowframe.h"

using namespace IpCalc;

namespace {

const QSize designedSize(760, 440);

const QStringList defaultAddress{"192", "168", "0", "1"};
const QStringList defaultMask{"255", "255", "255", "0"};

} // namespace

FrmIpCalc::FrmIpCalc(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(16), designedSize)
{
    // Before the form: the frames' caption style fixes their fonts when it
    // is applied, so the serif face must be there already.
    setFont(timesFont());
    setupUi(this);
    ipField->setOctets(defaultAddress);
    maskField->setOctets(defaultMask);
    // The broadcast column starts where its name starts in the caption.
    const QString caption = Label1_12->text();
    SubnetListDelegate::attach(
        List1, Label1_12->fontMetrics().horizontalAdvance(caption.left(caption.indexOf(QStringLiteral("Broadcast")))));

    connect(ipField, &OctetBox::octetChanged, this, &FrmIpCalc::txtip_Change);
    connect(ipField, &OctetBox::advanceRequested, this, [this](int index) { txtip_KeyPress(index); });
    connect(maskField, &OctetBox::octetChanged, this, &FrmIpCalc::txtsm_Change);
    connect(maskField, &OctetBox::advanceRequested, this, &FrmIpCalc::txtsm_KeyPress);
    connect(Command1, &QPushButton::clicked, this, &FrmIpCalc::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmIpCalc::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmIpCalc::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmIpCalc::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmIpCalc::Command5_Click);
}

void FrmIpCalc::Form_Load()
{
    Image1->setPixmap(windowIcon().pixmap(Image1->size()));
    fixWindowBorder(*this, designedSize);
}

QLineEdit* FrmIpCalc::txtip(int index) const
{
    return ipField->box(index);
}

QLineEdit* FrmIpCalc::txtsm(int index) const
{
    return maskField->box(index);
}

QLineEdit* FrmIpCalc::Text(int number) const
{
    QLineEdit* const boxes[] = {Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13};
    return boxes[number - 3];
}

void FrmIpCalc::focusAndSelect(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

void FrmIpCalc::showRangeMessage()
{
    dialogs().messageBox(QStringLiteral("Number must be between 0 - 255.\rPlease reenter number."),
                         QStringLiteral("Error"), MessageIcon::Information, MessageButtons::Ok);
}

void FrmIpCalc::showMaskMessage()
{
    dialogs().messageBox(QStringLiteral("Number for mask must be:\r0, 128, 192, 224, 240, 248, 252, 254, or 255\r"
                                        "Please reenter number."),
                         QStringLiteral("Error"), MessageIcon::Information, MessageButtons::Ok);
}

void FrmIpCalc::txtip_Change(int index)
{
    QLineEdit* box = txtip(index);
    if (!ipOctetValue(box->text())) {
        showRangeMessage();
        box->selectAll();
    }
    if (box->text().size() == 3)
        (index < 3 ? txtip(index + 1) : txtsm(0))->setFocus();
}

void FrmIpCalc::txtip_KeyPress(int index)
{
    (index < 3 ? txtip(index + 1) : txtsm(0))->setFocus();
}

void FrmIpCalc::txtsm_Change(int index)
{
    if (txtsm(index)->text().size() == 3)
        (index < 3 ? txtsm(index + 1) : txtip(0))->setFocus();
}

void FrmIpCalc::txtsm_KeyPress(int index, int key)
{
    if (!IsMaskOctet(txtsm(index)->text())) {
        showMaskMessage();
        focusAndSelect(txtsm(index));
        return;
    }
    // Tab from the last box leaves the field, so that the keyboard can reach
    // the rest of the window.
    if (key == Qt::Key_Tab && index == 3) {
        maskField->focusPastField();
        return;
    }
    focusAndSelect(txtsm(index < 3 ? index + 1 : 0));
}

void FrmIpCalc::setResultsEnabled(bool enabled)
{
    // Label1_2 and Text3 sit in the IP Information frame; all else is inside
    // the three result frames.
    for (QWidget* w : std::initializer_list<QWidget*>{fraBinary, fraNetwork, fraSubnetting, Label1_2, Text3})
        w->setEnabled(enabled);
}

void FrmIpCalc::clearResults()
{
    for (int n = 3; n <= 13; ++n)
        Text(n)->clear();
    List1->clear();
}

void FrmIpCalc::Command1_Click()
{
    setResultsEnabled(false);
    ipField->setOctets(defaultAddress);
    maskField->setOctets(defaultMask);
    clearResults();
}

void FrmIpCalc::Command2_Click()
{
    maskField->setOctets(defaultMask);
}

void FrmIpCalc::Command3_Click()
{
    setResultsEnabled(true);
    clearResults();
    const QString maskText = maskField->text();
    const QString ipText = ipField->text();

    // Nothing is computed from an octet that is out of range or from a mask
    // whose one-bits have a gap: both would give a plausible-looking but
    // wrong network.
    for (int i = 0; i < 4; ++i) {
        if (!ipOctetValue(txtip(i)->text())) {
            showRangeMessage();
            focusAndSelect(txtip(i));
            return;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!IsMaskOctet(txtsm(i)->text())) {
            showMaskMessage();
            focusAndSelect(txtsm(i));
            return;
        }
    }
    if (const int broken = firstBrokenMaskOctet(maskField->octets()); broken >= 0) {
        showMaskMessage();
        focusAndSelect(txtsm(broken));
        return;
    }

    QStringList addressBits;
    QStringList maskBits;
    for (int i = 0; i < 4; ++i) {
        addressBits << OctetToBinary(*ipOctetValue(txtip(i)->text()));
        maskBits << OctetToBinary(*maskOctetValue(txtsm(i)->text()));
    }
    Text4->setText(addressBits.join(u'.'));
    Text5->setText(maskBits.join(u'.'));
    Text6->setText(AndBinary(Text4->text(), Text5->text()));

    // Class and type are those of the network ID.
    const QString networkId = BinaryToDotted(Text6->text());
    const AddressClass networkClass = GetAddressClass(networkId);
    Text7->setText(networkClass.letter);
    Text8->setText(networkClass.type);

    const int step = GetSubnetStep(maskText);
    Text13->setText(step == 256 ? QStringLiteral("1") : QString::number(step));
    Text3->setText(networkId + u'/' + QString::number(CountMaskBits(maskText)));
    Text11->setText(QString::number(CountSubnetworks(maskText)));
    Text12->setText(CountHosts(Text5->text()));

    const QStringList rows = ListSubnets(Text3->text(), maskText, step);
    List1->addItems(rows);

    const HostCheck host = CheckHostAddress(ipText, rows);
    Text9->setText(host.yesNo);
    Text10->setText(host.reason);

    const int row = SelectNetworkRow(networkId, rows);
    if (row >= 0)
        List1->setCurrentRow(row);

    txtip(0)->setFocus();
}

void FrmIpCalc::Command4_Click()
{
    if (List1->count() > 0)
        List1->setCurrentRow(0);

    ReportWindow* report = ReportWindow::open(
        tools(), Tool::FrmIpCalcSave,
        {QStringLiteral("Save IP Calculation"), ImageList3::icon(16), QStringLiteral("IP Calculation.txt")});
    if (!report)
        return;
    report->clear();

    const QString tab = QStringLiteral("\t");
    auto box = [this](int n) { return Text(n)->text(); };
    const QStringList lines{
        QStringLiteral("- IP Information -"),
        tab + QStringLiteral("IP Address: ") + ipField->text(),
        tab + QStringLiteral("Subnet Mask: ") + maskField->text(),
        tab + QStringLiteral("Network ID: ") + box(3),
        QString(),
        QStringLiteral("- Binary Information -"),
        tab + QStringLiteral("IP Address: ") + box(4),
        tab + QStringLiteral("Subnet Mask: ") + box(5),
        tab + QStringLiteral("Network ID: ") + box(6),
        QString(),
        QStringLiteral("- Network Information -"),
        tab + QStringLiteral("IP Address Class: ") + box(7),
        tab + QStringLiteral("Address Type: ") + box(8),
        tab + QStringLiteral("Good IP For Host: ") + box(9) + u' ' + box(10),
        QString(),
        QStringLiteral("- Subnetting Information -"),
        tab + QStringLiteral("# of Subnetworks: ") + box(11),
        tab + QStringLiteral("# of Hosts: ") + box(12),
        tab + QStringLiteral("Range: ") + box(13),
        QString(),
        tab + QStringLiteral("Network ID's ") + tab + tab + QStringLiteral("Broadcast ID's"),
        QString(),
    };
    for (const QString& line : lines)
        report->List_Add(line);

    if (List1->count() == 0) {
        report->List_Add(tab);
    } else {
        // The selection walks down the rows it reports and stays on the last.
        for (int row = qMax(0, List1->currentRow()); row < List1->count(); ++row) {
            List1->setCurrentRow(row);
            report->List_Add(tab + List1->item(row)->text());
        }
    }
    report->List_Add(QString());
    report->List_Add(QString());
}

void FrmIpCalc::Command5_Click()
{
    closeWindow();
}
