#include "addressing/frmipcalc.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "addressing/ipcalc.h"
#include "ui/octetbox.h"
#include "ui/reportwindow.h"
#include "addressing/subnetlistdelegate.h"
#include "ui/windowframe.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace IpCalc;

namespace {

const QSize designedSize(760, 440);

const QStringList defaultAddress{"192", "168", "0", "1"};
const QStringList defaultMask{"255", "255", "255", "0"};

const char* const labelCaptions[13] = {
    "IP Address:", "Subnet Mask:", "Network ID:",                       // IP Information
    "IP Address:", "Mask:", "Network ID:",                              // Binary Information
    "IP Address Class:", "Address Type:", "Good IP For Host:",          // Network Information
    "# of Subnetworks:", "# of Hosts:", "Range:", "Network ID's",       // Subnetting Information
};

QGroupBox* makeFrame(const QString& name, const QString& caption, QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    // Only the caption is italic navy; the style sheet does not reach the
    // frame's children.
    frame->setStyleSheet(QStringLiteral("QGroupBox { font-style: italic; color: navy; }"));
    return frame;
}

} // namespace

FrmIpCalc::FrmIpCalc(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(16), designedSize)
{
    setObjectName(QStringLiteral("FrmIpCalc"));
    setWindowTitle(QStringLiteral("IP Calculator"));
    const QFont windowFont = timesFont();
    setFont(windowFont);
    QFont boldFont = windowFont;
    boldFont.setBold(true);
    QFont binaryFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    binaryFont.setPointSizeF(9.75);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);

    fraIpInfo = makeFrame(QStringLiteral("fraIpInfo"), QStringLiteral("- IP Information -"), Frame1);
    fraBinary = makeFrame(QStringLiteral("fraBinary"), QStringLiteral("- Binary Information -"), Frame1);
    fraNetwork = makeFrame(QStringLiteral("fraNetwork"), QStringLiteral("- Network Information -"), Frame1);
    fraSubnetting = makeFrame(QStringLiteral("fraSubnetting"), QStringLiteral("- Subnetting Information -"), Frame1);

    for (int i = 0; i < 13; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(labelCaptions[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setFont(boldFont);
    }
    // The list caption spaces the two column names over the list's columns.
    Label1[12]->setText(QStringLiteral("Network ID's") + QString(41, u' ') + QStringLiteral("Broadcast ID's"));
    lblYesNo = new QLabel(QStringLiteral("Yes/No"), this);
    lblYesNo->setObjectName(QStringLiteral("lblYesNo"));
    lblReason = new QLabel(QStringLiteral("Reason"), this);
    lblReason->setObjectName(QStringLiteral("lblReason"));
    for (QLabel* caption : {lblYesNo, lblReason})
        caption->setAlignment(Qt::AlignCenter);

    for (int n = 0; n < 3; ++n)
        Text[n] = nullptr;
    for (int n = 3; n <= 13; ++n) {
        Text[n] = new QLineEdit(this);
        Text[n]->setObjectName(QStringLiteral("Text%1").arg(n));
        Text[n]->setAlignment(Qt::AlignCenter);
        Text[n]->setReadOnly(true);
    }
    for (int n = 4; n <= 6; ++n) {
        Text[n]->setFont(binaryFont);
        Text[n]->setMinimumWidth(QFontMetrics(binaryFont).horizontalAdvance(QString(37, u'0')));
    }
    Text[9]->setAccessibleName(QStringLiteral("Good IP For Host"));
    Text[10]->setAccessibleName(QStringLiteral("Reason"));

    ipField = new OctetBox(QStringLiteral("txtip"), QStringLiteral("IP Address"), this);
    ipField->setObjectName(QStringLiteral("ipField"));
    maskField = new OctetBox(QStringLiteral("txtsm"), QStringLiteral("Subnet Mask"), this);
    maskField->setObjectName(QStringLiteral("maskField"));
    maskField->setTabAdvances(true);
    ipField->setOctets(defaultAddress);
    maskField->setOctets(defaultMask);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Network ID's and Broadcast ID's"));
    List1->setUniformItemSizes(true);
    // The broadcast column starts where its name starts in the caption.
    const int broadcastOffset = QFontMetrics(boldFont).horizontalAdvance(QStringLiteral("Network ID's") + QString(41, u' '));
    List1->setItemDelegate(new SubnetListDelegate(broadcastOffset, List1));

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));

    Command1 = new QPushButton(QStringLiteral("Reset"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Default Mask"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Compute &Now"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command4 = new QPushButton(QStringLiteral("Save To File"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command5 = new QPushButton(QStringLiteral("Close"), this);
    Command5->setObjectName(QStringLiteral("Command5"));

    Label1[0]->setBuddy(ipField->box(0));
    Label1[1]->setBuddy(maskField->box(0));
    Label1[2]->setBuddy(Text[3]);
    for (int i = 3; i <= 8; ++i)
        Label1[i]->setBuddy(Text[i + 1]);
    Label1[9]->setBuddy(Text[11]);
    Label1[10]->setBuddy(Text[12]);
    Label1[11]->setBuddy(Text[13]);
    Label1[12]->setBuddy(List1);
    lblYesNo->setBuddy(Text[9]);
    lblReason->setBuddy(Text[10]);

    auto* ipGrid = new QGridLayout(fraIpInfo);
    for (int row = 0; row < 3; ++row)
        ipGrid->addWidget(Label1[row], row, 0);
    ipGrid->addWidget(ipField, 0, 1);
    ipGrid->addWidget(maskField, 1, 1);
    ipGrid->addWidget(Text[3], 2, 1);
    ipGrid->addWidget(Command1, 0, 2);
    ipGrid->addWidget(Command2, 1, 2);
    ipGrid->addWidget(Command3, 2, 2);
    ipGrid->setColumnStretch(1, 1);

    auto* binaryGrid = new QGridLayout(fraBinary);
    for (int row = 0; row < 3; ++row) {
        binaryGrid->addWidget(Label1[3 + row], row, 0);
        binaryGrid->addWidget(Text[4 + row], row, 1);
    }
    binaryGrid->setColumnStretch(1, 1);

    auto* networkGrid = new QGridLayout(fraNetwork);
    networkGrid->addWidget(Label1[6], 0, 0);
    networkGrid->addWidget(Text[7], 0, 1, 1, 2);
    networkGrid->addWidget(Label1[7], 1, 0);
    networkGrid->addWidget(Text[8], 1, 1, 1, 2);
    networkGrid->addWidget(lblYesNo, 2, 1);
    networkGrid->addWidget(lblReason, 2, 2);
    networkGrid->addWidget(Label1[8], 3, 0);
    networkGrid->addWidget(Text[9], 3, 1);
    networkGrid->addWidget(Text[10], 3, 2);
    networkGrid->setColumnStretch(1, 1);
    networkGrid->setColumnStretch(2, 2);

    auto* subnetGrid = new QGridLayout(fraSubnetting);
    for (int row = 0; row < 3; ++row) {
        subnetGrid->addWidget(Label1[9 + row], row, 0);
        subnetGrid->addWidget(Text[11 + row], row, 1);
    }
    subnetGrid->addWidget(Label1[12], 3, 0, 1, 2);
    subnetGrid->addWidget(List1, 4, 0, 1, 2);
    subnetGrid->setRowStretch(4, 1);
    subnetGrid->setColumnStretch(1, 1);

    Image1->setFixedSize(32, 32);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command4);
    buttons->addWidget(Command5);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Image1, 0, Qt::AlignTop);
    bottom->addLayout(buttons, 1);

    auto* frameGrid = new QGridLayout(Frame1);
    frameGrid->addWidget(fraIpInfo, 0, 0);
    frameGrid->addWidget(fraBinary, 1, 0);
    frameGrid->addLayout(bottom, 2, 0);
    frameGrid->addWidget(fraNetwork, 0, 1);
    frameGrid->addWidget(fraSubnetting, 1, 1, 2, 1);
    frameGrid->setRowStretch(2, 1);

    keepFrameCentred(this, Frame1);

    QWidget* const tabOrder[] = {ipField->box(0), ipField->box(1), ipField->box(2), ipField->box(3),
                                       maskField->box(0), maskField->box(1), maskField->box(2), maskField->box(3),
                                       Command3, Command1, Command2, Text[3]};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    setResultsEnabled(false);
    Text[3]->setEnabled(true);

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
    for (QWidget* w : std::initializer_list<QWidget*>{fraBinary, fraNetwork, fraSubnetting, lblYesNo, lblReason, List1})
        w->setEnabled(enabled);
    for (int i = 2; i < 13; ++i)
        Label1[i]->setEnabled(enabled);
    for (int n = 3; n <= 13; ++n)
        Text[n]->setEnabled(enabled);
}

void FrmIpCalc::clearResults()
{
    for (int n = 3; n <= 13; ++n)
        Text[n]->clear();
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
    Text[4]->setText(addressBits.join(u'.'));
    Text[5]->setText(maskBits.join(u'.'));
    Text[6]->setText(AndBinary(Text[4]->text(), Text[5]->text()));

    // Class and type are those of the network ID.
    const QString networkId = BinaryToDotted(Text[6]->text());
    const AddressClass networkClass = GetAddressClass(networkId);
    Text[7]->setText(networkClass.letter);
    Text[8]->setText(networkClass.type);

    const int step = GetSubnetStep(maskText);
    Text[13]->setText(step == 256 ? QStringLiteral("1") : QString::number(step));
    Text[3]->setText(networkId + u'/' + QString::number(CountMaskBits(maskText)));
    Text[11]->setText(QString::number(CountSubnetworks(maskText)));
    Text[12]->setText(CountHosts(Text[5]->text()));

    const QStringList rows = ListSubnets(Text[3]->text(), maskText, step);
    List1->addItems(rows);

    const HostCheck host = CheckHostAddress(ipText, rows);
    Text[9]->setText(host.yesNo);
    Text[10]->setText(host.reason);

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
    auto box = [this](int n) { return Text[n]->text(); };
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
