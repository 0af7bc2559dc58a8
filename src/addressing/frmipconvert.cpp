#include "addressing/frmipconvert.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace IpConvert;

namespace {

const QSize designedSize(750, 330);

const QString byteOrderCaption = QStringLiteral("MSByte           To               LSByte");

QGroupBox* makeFrame(const QString& name, const QString& caption, QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

QLabel* makeCaption(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLineEdit* makeBox(const QString& name, QWidget* parent, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(readOnly);
    return box;
}

} // namespace

FrmIpConvert::FrmIpConvert(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(18), designedSize)
{
    setObjectName(QStringLiteral("FrmIpConvert"));
    setWindowTitle(QStringLiteral("IP Converter - Dot IP to Long / Long IP To Dot"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* ipFrame = makeFrame(QStringLiteral("fraIpInfo"), QStringLiteral("- IP Information -"), Frame1);
    auto* binaryFrame = makeFrame(QStringLiteral("fraBinary"), QStringLiteral(" - Binary -"), Frame1);
    auto* networkFrame = makeFrame(QStringLiteral("fraNetwork"), QStringLiteral("- Network Information -"), Frame1);

    Text2 = makeBox(QStringLiteral("Text2"), ipFrame, false);
    Text2->setAccessibleName(QStringLiteral("Dot IP Address"));
    Command2 = new QPushButton(QStringLiteral("Dot IP Address To \"Long\""), ipFrame);
    Command2->setObjectName(QStringLiteral("Command2"));
    Text1 = makeBox(QStringLiteral("Text1"), ipFrame, false);
    Text1->setAccessibleName(QStringLiteral("Long IP Address"));
    Command1 = new QPushButton(QStringLiteral("\"Long\" To Dot IP Address"), ipFrame);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* ipGrid = new QGridLayout(ipFrame);
    ipGrid->addWidget(Text2, 0, 0);
    ipGrid->addWidget(Command2, 0, 1);
    ipGrid->addWidget(makeCaption(QStringLiteral("Example - 192.168.0.1"), ipFrame, Text2), 1, 0);
    ipGrid->setRowMinimumHeight(2, 8);
    ipGrid->addWidget(Text1, 3, 0);
    ipGrid->addWidget(Command1, 3, 1);
    ipGrid->addWidget(makeCaption(QStringLiteral("Example - 16,820,416"), ipFrame, Text1), 4, 0);
    ipGrid->setColumnStretch(0, 1);

    // The bit boxes hold 35 characters that must line up with each other.
    QFont bitsFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Text7 = makeBox(QStringLiteral("Text7"), binaryFrame, true);
    Text3 = makeBox(QStringLiteral("Text3"), binaryFrame, true);
    for (QLineEdit* box : {Text7, Text3}) {
        box->setFont(bitsFont);
        box->setMinimumWidth(QFontMetrics(bitsFont).horizontalAdvance(QString(37, u'0')));
    }
    auto* binaryLayout = new QVBoxLayout(binaryFrame);
    binaryLayout->addWidget(makeCaption(QStringLiteral("- Dot IP -"), binaryFrame, Text7));
    binaryLayout->addWidget(Text7);
    binaryLayout->addWidget(makeCaption(byteOrderCaption, binaryFrame));
    binaryLayout->addSpacing(6);
    binaryLayout->addWidget(makeCaption(QStringLiteral("- Long IP -"), binaryFrame, Text3));
    binaryLayout->addWidget(Text3);
    binaryLayout->addWidget(makeCaption(byteOrderCaption, binaryFrame));
    binaryLayout->addStretch();

    Text4 = makeBox(QStringLiteral("Text4"), networkFrame, true);
    Text5 = makeBox(QStringLiteral("Text5"), networkFrame, true);
    Text6 = makeBox(QStringLiteral("Text6"), networkFrame, true);
    Label7_4 = makeCaption(QStringLiteral("Of /"), networkFrame);
    Label7_4->setObjectName(QStringLiteral("Label7_4"));
    Label7_5 = makeCaption(QStringLiteral("Of /"), networkFrame);
    Label7_5->setObjectName(QStringLiteral("Label7_5"));
    auto* networkGrid = new QGridLayout(networkFrame);
    networkGrid->addWidget(Text4, 0, 0);
    networkGrid->addWidget(makeCaption(QStringLiteral("Network Class"), networkFrame, Text4), 1, 0);
    networkGrid->addWidget(Text5, 0, 1);
    networkGrid->addWidget(makeCaption(QStringLiteral("Network Number"), networkFrame, Text5), 1, 1);
    networkGrid->addWidget(Label7_4, 2, 1);
    networkGrid->addWidget(Text6, 0, 2);
    networkGrid->addWidget(makeCaption(QStringLiteral("Local Host Number"), networkFrame, Text6), 1, 2);
    networkGrid->addWidget(Label7_5, 2, 2);
    networkGrid->setColumnStretch(0, 2);
    networkGrid->setColumnStretch(1, 3);
    networkGrid->setColumnStretch(2, 3);

    Command3 = new QPushButton(QStringLiteral("Close"), Frame1);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* frameGrid = new QGridLayout(Frame1);
    frameGrid->addWidget(ipFrame, 0, 0);
    frameGrid->addWidget(binaryFrame, 0, 1);
    frameGrid->addWidget(networkFrame, 1, 0);
    frameGrid->addWidget(Command3, 1, 1, Qt::AlignRight | Qt::AlignBottom);

    keepFrameCentred(this, Frame1);

    connect(Command1, &QPushButton::clicked, this, &FrmIpConvert::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmIpConvert::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmIpConvert::Command3_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &FrmIpConvert::Command1_Click);
    connect(Text2, &QLineEdit::returnPressed, this, &FrmIpConvert::Command2_Click);
}

void FrmIpConvert::Form_Load()
{
    fixWindowBorder(*this, designedSize);
}

void FrmIpConvert::warn(const QString& text)
{
    dialogs().messageBox(text, Dialogs::applicationTitle(), MessageIcon::None, MessageButtons::Ok);
}

void FrmIpConvert::Command2_Click()
{
    const DottedToLong result = DotTo_NetIpLong(Text2->text());
    if (result.firstOctetAbove223)
        warn(QStringLiteral("223 Is The Largest Posible LSByte In A Valid Address"));
    showNetSpecs(result.octets);
    Text1->setText(formatLong(result.longValue));
}

void FrmIpConvert::Command1_Click()
{
    const LongToDotted result = NetIpLong_ToDot(Text1->text());
    if (result.aboveLargestValid)
        warn(QStringLiteral("4,294,967,263 Is The Largest Posible Valid Address"));
    showNetSpecs(result.octets);
    Text2->setText(result.dotted);
}

void FrmIpConvert::Command3_Click()
{
    closeWindow();
}

void FrmIpConvert::showNetSpecs(const Octets& octets)
{
    const NetSpecs details = PrntNetSpecs(octets);
    Text3->setText(details.longBits);
    Text7->setText(details.dotBits);
    Text4->setText(details.networkClass);
    Text5->setText(details.networkNumber);
    Text6->setText(details.localHostNumber);
    Label7_4->setText(details.networkOf);
    Label7_5->setText(details.localHostOf);
}
