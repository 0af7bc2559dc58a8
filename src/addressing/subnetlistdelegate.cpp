#include "addressing/subnetlistdelegate.h"

#include "addressing/ipcalc.h"

#include <QApplication>
#include <QPainter>

SubnetListDelegate::SubnetListDelegate(int secondColumnOffset, QObject* parent)
    : QStyledItemDelegate(parent)
    , mSecondColumnOffset(secondColumnOffset)
{
}

void SubnetListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const qsizetype cut = text.indexOf(IpCalc::ListSeparator);
    const QString network = cut < 0 ? text : text.left(cut);
    const QString broadcast = cut < 0 ? QString() : text.mid(cut + IpCalc::ListSeparator.size());

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Active
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);

    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, network);
    area.setLeft(area.left() + mSecondColumnOffset);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, broadcast);
    painter->restore();
}
