/*
 * Drives the IPv4 subnet window. The two octet fields are read into a 32-bit address and a checked
 * mask, calculateSubnet works on the pair, and showCalculation spreads the result over numbered
 * text boxes and the subnet list. The saved report is built from the texts of those widgets and
 * not from the calculation. Results have to be cleared before new ones are shown, because list
 * rows are appended.
 */
#include "addressing/frmipcalc.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "addressing/ipcalctext.h"
#include "core/ipv4address.h"
#include "engine/addressing/bittext.h"
#include "ui/listexporter.h"
#include "ui/octetbox.h"
#include "ui/reportwindow.h"
#include "addressing/subnetlistdelegate.h"
#include "ui/windowframe.h"

#include <QRegularExpression>

using namespace IpCalc;

namespace {

// The constructor and Form_Load both use this size, so the window is built and its border fixed to
// the same measure.
const QSize designedSize(760, 440);

// One text for each box, from left to right. The constructor and Command1_Click set both lists;
// Command2_Click puts back the mask alone.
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
    // A row is drawn as two columns; it leaves as two.
    ListExporter::attach(List1, dialogs(), [this](bool selectedOnly) {
        TableText table = ListExporter::modelRows(List1, selectedOnly);
        // The caption label holds both column names in one text, parted by two or more blanks, so
        // a single blank inside a name doesn't split it. If the split doesn't give exactly two
        // names, two empty ones are used and the column count still fits the rows.
        static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
        const QStringList caption = Label1_12->text().split(gap, Qt::SkipEmptyParts);
        table.columns = caption.size() == 2 ? caption : QStringList{QString(), QString()};
        // value(0) gives an empty text for a row without cells, where an index would be out of
        // range.
        for (QStringList& row : table.rows)
            row = row.value(0).split(IpCalc::ListSeparator);
        return table;
    });
    // The defaults go in before the signals are connected. With txtip_Change already listening, a
    // three-digit octet such as 192 could move the focus while the window is being built.
    ipField->setOctets(defaultAddress);
    maskField->setOctets(defaultMask);
    // The broadcast column starts where its name starts in the caption.
    const QString caption = Label1_12->text();
    SubnetListDelegate::attach(
        List1, Label1_12->fontMetrics().horizontalAdvance(caption.left(caption.indexOf(QStringLiteral("Broadcast")))));

    connect(ipField, &OctetBox::octetChanged, this, &FrmIpCalc::txtip_Change);
    // The signal also carries the key, which the lambda drops: leaving an address box is the same
    // for each key, while txtsm_KeyPress has to know whether it was Tab.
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

// The number must be 3 to 13, as it becomes an array index by taking off 3: Text(13) is boxes[10].
// A new result box has to be added here in number order, and in the loop of clearResults.
QLineEdit* FrmIpCalc::Text(int number) const
{
    QLineEdit* const boxes[] = {Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13};
    return boxes[number - 3];
}

// With the whole text selected, the next digit typed replaces the refused one.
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
    // Three digits fill an octet, so the focus moves on by itself: 192 in the first box leads to
    // the second, while 10 waits for a key. The last address box leads to the first mask box.
    if (box->text().size() == 3)
        (index < 3 ? txtip(index + 1) : txtsm(0))->setFocus();
}

void FrmIpCalc::txtip_KeyPress(int index)
{
    (index < 3 ? txtip(index + 1) : txtsm(0))->setFocus();
}

// Unlike an address octet, a mask octet isn't judged while it is typed, because the steps towards
// it, such as the 1 and 12 of 128, are no mask octets. txtsm_KeyPress and readMask check it later.
void FrmIpCalc::txtsm_Change(int index)
{
    if (txtsm(index)->text().size() == 3)
        (index < 3 ? txtsm(index + 1) : txtip(0))->setFocus();
}

// The focus stays in the box until its text is a mask octet. This check comes before the Tab case,
// so Tab can't leave the last box with a refused value either.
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
    // Any other key in the last box goes round to the first mask box.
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
    // The old results go before the input is read, so that a refused address or mask leaves empty
    // boxes and not the figures of an earlier one.
    clearResults();
    // Nothing is computed from an octet that is out of range or from a mask
    // whose one-bits have a gap: both would give a plausible-looking but
    // wrong network.
    const std::optional<quint32> address = readAddress();
    if (!address)
        return;
    const std::optional<SubnetMask> mask = readMask();
    if (!mask)
        return;
    showCalculation(calculateSubnet(*address, *mask));
    txtip(0)->setFocus();
}

std::optional<quint32> FrmIpCalc::readAddress()
{
    quint32 address = 0;
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> octet = ipOctetValue(txtip(i)->text());
        if (!octet) {
            showRangeMessage();
            focusAndSelect(txtip(i));
            return std::nullopt;
        }
        address = address << 8 | quint32(*octet);
    }
    return address;
}

std::optional<SubnetMask> FrmIpCalc::readMask()
{
    // A box whose text is no mask octet reads as -1, which the engine
    // refuses with the box's position.
    std::array<int, 4> octets{};
    for (int i = 0; i < 4; ++i)
        octets[i] = maskOctetValue(txtsm(i)->text()).value_or(-1);
    // The octet in the error is used as a box index below, which is why the array keeps the order
    // of the boxes.
    const Result<SubnetMask, MaskFault> mask = SubnetMask::fromOctets(octets);
    if (!mask) {
        showMaskMessage();
        focusAndSelect(txtsm(mask.error().octet));
        return std::nullopt;
    }
    return *mask;
}

void FrmIpCalc::showCalculation(const SubnetCalculation& c)
{
    Text4->setText(dottedBinary(c.address));
    Text5->setText(dottedBinary(c.mask.bits()));
    Text6->setText(dottedBinary(c.subnet.network));
    // Class and type are those of the network ID.
    Text7->setText(classText(c.networkClass.addressClass));
    Text8->setText(typeText(c.networkClass));
    // A step of 256 is as wide as the whole octet and is shown as 1; other steps are shown as they
    // are.
    Text13->setText(c.subnetStep == 256 ? QStringLiteral("1") : QString::number(c.subnetStep));
    Text3->setText(Ipv4Address::fromHostOrder(c.subnet.network).toString() + u'/'
                   + QString::number(c.mask.prefixLength()));
    Text11->setText(QString::number(c.subnetworks));
    Text12->setText(hostsText(c.hosts));

    QStringList rows;
    for (const SubnetRange& subnet : c.subnets)
        rows << subnetRowText(subnet);
    // addItems appends, so the list must be empty by now; Command3_Click sees to that through
    // clearResults. The rows must also be in place before one is selected below.
    List1->addItems(rows);

    const HostCheck host = hostCheckText(c.hostUse);
    Text9->setText(host.yesNo);
    Text10->setText(host.reason);
    // A negative row means that no listed subnet is to be selected.
    if (c.subnetRow >= 0)
        List1->setCurrentRow(c.subnetRow);
}

void FrmIpCalc::Command4_Click()
{
    // The loop below starts at the current row, so moving to the first one makes the report hold
    // the whole list.
    if (List1->count() > 0)
        List1->setCurrentRow(0);

    ReportWindow* report = ReportWindow::open(
        tools(), Tool::FrmIpCalcSave,
        {QStringLiteral("Save IP Calculation"), ImageList3::icon(16), QStringLiteral("IP Calculation.txt")});
    if (!report)
        return;
    report->clear();
    for (const QString& line : reportHead())
        report->List_Add(line);

    const QString tab = QStringLiteral("\t");
    if (List1->count() == 0) {
        // With no subnets listed, a line with a lone tab stands where the rows would be.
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

// Reads the boxes as they are now, so before a calculation the labels come out with nothing after
// them. The last caption heads the subnet rows that Command4_Click adds below it.
QStringList FrmIpCalc::reportHead() const
{
    const QString tab = QStringLiteral("\t");
    auto box = [this](int n) { return Text(n)->text(); };
    return {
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
}

void FrmIpCalc::Command5_Click()
{
    closeWindow();
}
