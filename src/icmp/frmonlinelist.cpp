#include "icmp/frmonlinelist.h"

#include "icmp/frmonline.h"
#include "icmp/hostlist.h"
#include "ui/blankremover.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QDir>
#include <QShortcut>
#include <QTimer>

namespace {

const QSize designedSize(400, 260);

} // namespace

FrmOnlineList::FrmOnlineList(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(3), designedSize)
    , Timer1(new QTimer(this))
{
    setupUi(this);
    setFont(timesFont());
    BlankRemover::watch({Text1});
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    connect(Command1, &QPushButton::clicked, this, &FrmOnlineList::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmOnlineList::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmOnlineList::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &ToolWindow::closeWindow);
    connect(Timer1, &QTimer::timeout, this, &FrmOnlineList::Timer1_Timer);
    // Enter in the list removes its selected entry instead of adding one.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        new QShortcut(QKeySequence(key), List1, [this] { Command2_Click(); }, Qt::WidgetShortcut);
    Timer1->start();
}

void FrmOnlineList::Form_Load()
{
    fixWindowBorder(*this, designedSize);
    Image1->setPixmap(windowIcon().pixmap(Image1->size()));
    List1->clear();
    // Each loaded entry keeps its file bytes, so that Save writes back what
    // the user did not touch as it was, whatever its encoding.
    for (const QByteArray& line : HostList::load())
        (new QListWidgetItem(HostList::text(line), List1))->setData(Qt::UserRole, line);
    Timer1_Timer();
    Text1->setFocus();
}

void FrmOnlineList::Timer1_Timer()
{
    Label2->setText(QString::number(List1->count()));
}

void FrmOnlineList::Command1_Click()
{
    if (Text1->text().isEmpty()) {
        dialogs().messageBox(QStringLiteral("Please enter a Computer Name,Web Site Address, or a IP"),
                             Dialogs::applicationTitle(), MessageIcon::None, MessageButtons::Ok);
        Text1->setFocus();
        return;
    }
    List1->addItem(Text1->text());
    Text1->clear();
    Text1->setFocus();
}

void FrmOnlineList::Command2_Click()
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
}

void FrmOnlineList::Command3_Click()
{
    QList<QByteArray> entries;
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem* item = List1->item(i);
        const QVariant loaded = item->data(Qt::UserRole);
        entries << (loaded.isValid() ? loaded.toByteArray() : item->text().toUtf8());
    }
    // A list that cannot be written stays here with its edits, rather than
    // closing as if it had been saved.
    if (const std::optional<QString> failure = HostList::save(entries)) {
        dialogs().messageBox(QStringLiteral("The list could not be saved to %1:\r%2")
                                 .arg(QDir::toNativeSeparators(HostList::path()), *failure),
                             Dialogs::applicationTitle(), MessageIcon::Critical, MessageButtons::Ok);
        return;
    }
    if (auto* checker = qobject_cast<FrmOnline*>(tools().find(Tool::FrmOnline)))
        checker->Form_Load();
    closeWindow();
}
