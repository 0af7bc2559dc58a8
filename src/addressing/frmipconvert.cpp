/*
 * Converts an address in both directions between two boxes: Command1_Click reads Text1 and fills
 * Text2, Command2_Click reads Text2 and fills Text1. The IpConvert functions do the conversion,
 * and both directions end in showNetSpecs, which shows the details from the octets.
 */
#include "addressing/frmipconvert.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

using namespace IpConvert;

namespace {

const QSize designedSize(750, 330);

} // namespace

FrmIpConvert::FrmIpConvert(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(18), designedSize)
{
    setupUi(this);

    connect(Command1, &QPushButton::clicked, this, &FrmIpConvert::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmIpConvert::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmIpConvert::Command3_Click);
    // Each box has the button beside it; the window has no main button.
    connect(Text1, &QLineEdit::returnPressed, this, &FrmIpConvert::Command1_Click);
    // Setting a box's text from code raises no returnPressed, so one conversion doesn't set off
    // the opposite one.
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
    // The warning doesn't end the conversion: the result is shown for the address it complains
    // about as well.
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

// Both directions pass octets here, so the details don't depend on which box was typed in. All
// seven fields are written each time, and nothing of the previous address stays.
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
