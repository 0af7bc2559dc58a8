/*
 * Works out an IPv6 network from a typed address and prefix, splits it into smaller subnets and
 * writes both to a report. mCalculation ties the steps together: a successful calculateClicked
 * sets it, clearResults empties it, and splitClicked and saveClicked do nothing without it. As an
 * edit of the address clears the results at once, the figures shown belong to the address in the
 * box.
 */
#include "addressing/frmipv6calc.h"

#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/reportwindow.h"

namespace {

const QSize designedSize(560, 460);

// Only the BadAddress message quotes what was typed, and just the part before the slash: for
// "2001:zz::/32" it names "2001:zz::", so that the prefix isn't blamed.
QString inputMessage(Ipv6Subnet::InputError error, const QString& typed)
{
    switch (error) {
    case Ipv6Subnet::InputError::Empty:
        return QStringLiteral("Type an IPv6 address with its prefix length after a slash, as in 2001:db8::/32.");
    case Ipv6Subnet::InputError::BadAddress:
        return QStringLiteral("\"%1\" is not an IPv6 address. An IPv6 address is up to eight groups of hex digits "
                              "joined by colons, with :: once at most in place of groups of zeros.")
            .arg(typed.section(u'/', 0, 0).trimmed());
    // This text doesn't go through arg(), so its percent signs reach the user as they stand.
    case Ipv6Subnet::InputError::EmptyZone:
        return QStringLiteral("The zone after \"%\" is missing: name the link, as in fe80::1%eth0.");
    case Ipv6Subnet::InputError::BadPrefix:
        return QStringLiteral("The prefix length after the slash must be a whole number from 0 to 128.");
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new enumerator lacks its message.
    return QString();
}

QString networkText(Ipv6Subnet::Value network, int prefix)
{
    return Ipv6Subnet::addressText(network) + u'/' + QString::number(prefix);
}

} // namespace

FrmIpv6Calc::FrmIpv6Calc(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(16), designedSize)
{
    setupUi(this);
    connect(Calculate, &QPushButton::clicked, this, &FrmIpv6Calc::calculateClicked);
    connect(Split, &QPushButton::clicked, this, &FrmIpv6Calc::splitClicked);
    connect(Save, &QPushButton::clicked, this, &FrmIpv6Calc::saveClicked);
    connect(Close, &QPushButton::clicked, this, &ToolWindow::closeWindow);
    // textEdited comes from the user's typing only and not from setText, so code may fill the box
    // without losing the results.
    connect(Address, &QLineEdit::textEdited, this, &FrmIpv6Calc::clearResults);
}

void FrmIpv6Calc::clearResults()
{
    mCalculation.reset();
    for (QLineEdit* box : {Network, First, Last, Count})
        box->clear();
    Subnets->clear();
    SubnetCount->clear();
    SplitPrefix->setEnabled(false);
    Split->setEnabled(false);
    Save->setEnabled(false);
}

void FrmIpv6Calc::calculateClicked()
{
    // Clearing first means that refused input leaves no old network on screen and nothing to split
    // or save.
    clearResults();
    const Result<Ipv6Subnet::Input, Ipv6Subnet::InputError> input = Ipv6Subnet::parseInput(Address->text());
    if (!input) {
        dialogs().messageBox(inputMessage(input.error(), Address->text()), windowTitle(), MessageIcon::Exclamation,
                             MessageButtons::Ok);
        Address->setFocus();
        Address->selectAll();
        return;
    }
    const Ipv6Subnet::Calculation c = Ipv6Subnet::calculate(*input);
    mCalculation = c;
    Network->setText(networkText(c.network, c.prefix));
    First->setText(Ipv6Subnet::addressText(c.network));
    Last->setText(Ipv6Subnet::addressText(c.last));
    Count->setText(c.addressCount);
    // A split is into a longer prefix; the next multiple of 4 (a hex digit)
    // is where one usually splits.
    SplitPrefix->setMinimum(c.prefix);
    // Both /32 and /33 suggest /36, and /128 would give 132, which min holds at 128. The minimum
    // has to be set before the value: after a /64, its old minimum of 64 would turn the 36 of a
    // new /32 into 64.
    SplitPrefix->setValue(std::min(128, (c.prefix / 4 + 1) * 4));
    SplitPrefix->setEnabled(true);
    Split->setEnabled(true);
    Save->setEnabled(true);
}

void FrmIpv6Calc::splitClicked()
{
    if (!mCalculation)
        return;
    mSplitPrefix = SplitPrefix->value();
    const Ipv6Subnet::Split split = Ipv6Subnet::split(*mCalculation, mSplitPrefix);
    // The count is a text because it can outgrow the integer types: /0 split into /128 has 2^128
    // subnets.
    mSplitCount = split.count;
    Subnets->clear();
    QStringList rows;
    rows.reserve(qsizetype(split.subnets.size()));
    for (const Ipv6Subnet::Value subnet : split.subnets)
        rows << networkText(subnet, mSplitPrefix);
    Subnets->addItems(rows);
    // The list may hold only the first of the subnets. The comparison is between texts, so it
    // relies on the count being plain digits without group separators: 16 rows match "16", and the
    // shorter wording is used.
    const bool all = QString::number(split.subnets.size()) == split.count;
    SubnetCount->setText(all ? QStringLiteral("%1 subnets of /%2").arg(split.count).arg(mSplitPrefix)
                             : QStringLiteral("%1 subnets of /%2; the first %3 are listed")
                                   .arg(split.count)
                                   .arg(mSplitPrefix)
                                   .arg(split.subnets.size()));
}

void FrmIpv6Calc::saveClicked()
{
    if (!mCalculation)
        return;
    ReportWindow* report = ReportWindow::open(
        tools(), Tool::FrmIpv6CalcSave,
        {QStringLiteral("Save IPv6 Calculation"), ImageList3::icon(16), QStringLiteral("IPv6 Calculation.txt")});
    if (!report)
        return;
    report->clear();
    // The box still holds the address that was calculated, since an edit would have reset
    // mCalculation.
    report->List_Add(QStringLiteral("IPv6 Address: ") + Address->text().trimmed());
    report->List_Add(QStringLiteral("Network: ") + Network->text());
    report->List_Add(QStringLiteral("First Address: ") + First->text());
    report->List_Add(QStringLiteral("Last Address: ") + Last->text());
    report->List_Add(QStringLiteral("Addresses: ") + Count->text());
    // Without a split the report ends with the address count.
    if (Subnets->count() == 0)
        return;
    report->List_Add(QString());
    // This line also tells the reader when the rows below are only the first of them.
    report->List_Add(SubnetCount->text());
    for (int row = 0; row < Subnets->count(); ++row)
        report->List_Add(QStringLiteral("\t") + Subnets->item(row)->text());
}
