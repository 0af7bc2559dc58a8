#include "netstate/frmnetstat3.h"

#include "core/procedure.h"
#include "platform/platform.h"
#include "ui/imagelists.h"
#include "ui/listexporter.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace {

const QSize designedSize(620, 360);

} // namespace

FrmNetStat3::FrmNetStat3(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(1), designedSize)
    , mModel(new ConnectionTableModel(this))
    , mFilter(new QSortFilterProxyModel(this))
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
{
    setupUi(this);
    // The list shows the model through the filter; with the filter empty
    // every row passes, in the model's order (the filter never sorts).
    mFilter->setSourceModel(mModel);
    mFilter->setFilterKeyColumn(-1);
    mFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ListView1->setModel(mFilter);
    ListExporter::attach(ListView1, dialogs());
    // Every row is one line: a fixed height lets the view place 20,000 rows
    // without measuring them.
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setSortIndicatorShown(false);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);

    connect(Command1, &QPushButton::clicked, this, &FrmNetStat3::Command1_Click);
    connect(txtFilter, &QLineEdit::textChanged, this, &FrmNetStat3::txtFilter_Change);
    connect(Timer1, &QTimer::timeout, this, &FrmNetStat3::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &FrmNetStat3::Timer2_Timer);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrmNetStat3::ListView1_ColumnClick);
}

void FrmNetStat3::Form_Load()
{
    Image1->setPixmap(windowIcon().pixmap(32, 32));
    Command1_Click();
    Timer1_Timer();
    Timer1->start();
    Timer2->start();
}

void FrmNetStat3::Command1_Click()
{
    // An automatic refresh must not move the reader: the selected connection
    // and the scroll position stay where they were.
    const QModelIndex current = ListView1->currentIndex();
    std::optional<TcpTableRow> selected;
    if (current.isValid() && ListView1->selectionModel()->isRowSelected(current.row(), {}))
        selected = mModel->entry(mFilter->mapToSource(current).row());
    const int column = current.isValid() ? current.column() : 0;
    const int top = ListView1->verticalScrollBar()->value();
    const int left = ListView1->horizontalScrollBar()->value();

    // A table that cannot be read leaves the list empty.
    mModel->setRows(platform().tcpTable->tcpTable().value_or(QList<TcpTableRow>()));

    ListView1->doItemsLayout();
    if (selected) {
        // Unless the filter hides it now.
        const int row = mModel->find(*selected);
        const QModelIndex shown = row >= 0 ? mFilter->mapFromSource(mModel->index(row, column)) : QModelIndex();
        if (shown.isValid())
            ListView1->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect
                                                                    | QItemSelectionModel::Rows);
    }
    ListView1->verticalScrollBar()->setValue(top);
    ListView1->horizontalScrollBar()->setValue(left);
    showFilterCount();
}

void FrmNetStat3::Timer1_Timer()
{
    Label1->setText(QStringLiteral("Total In List: ") + QString::number(mModel->rowCount()));
    showFilterCount();
}

void FrmNetStat3::txtFilter_Change(const QString& text)
{
    mFilter->setFilterFixedString(text);
    showFilterCount();
}

void FrmNetStat3::showFilterCount()
{
    if (txtFilter->text().isEmpty())
        lblShowing->clear();
    else
        lblShowing->setText(QStringLiteral("Showing %1 of %2").arg(mFilter->rowCount()).arg(mModel->rowCount()));
}

void FrmNetStat3::Timer2_Timer()
{
    Procedure proc(QStringLiteral("Timer2_Timer"), Procedure::IgnoreErrors);
    if (!Check1->isChecked()) {
        SecondsWaited = 0;
        return;
    }
    ++SecondsWaited;
    // A box that does not read as a number counts as reached: the list is
    // refreshed on every tick.
    bool number = false;
    const double interval = Text1->text().trimmed().toDouble(&number);
    if (!number || interval <= SecondsWaited) {
        proc.step([&] { Command1_Click(); });
        SecondsWaited = 0;
    }
}

void FrmNetStat3::ListView1_ColumnClick(int column)
{
    const Qt::SortOrder order = mNextOrder;
    mNextOrder = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    mModel->sort(column, order);
    ListView1->horizontalHeader()->setSortIndicatorShown(true);
    ListView1->horizontalHeader()->setSortIndicator(column, order);
}

void FrmNetStat3::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    // The first five columns share the list's width; the description keeps
    // its own. The list's own width: its viewport follows only once the
    // list has seen its resize, which comes later for a window not yet shown.
    const int width = ListView1->width() / 5 - 6;
    for (int column = 0; column < 5; ++column)
        ListView1->setColumnWidth(column, qMax(width, 40));
}
