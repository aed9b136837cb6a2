#include "ui/widgets/jalali_date_picker_dialog.h"

#include "ui/theme/theme_colors.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kSelected = themedSheet(
    QStringLiteral("QToolButton { background: @accent; color: white; font-weight: bold; border-radius: 16px; border: none; }"));
const QString kPlain = QStringLiteral("QToolButton { background: transparent; border: none; }");
} // namespace

JalaliDatePickerDialog::JalaliDatePickerDialog(JalaliDate initialDate, QWidget* parent)
    : QDialog(parent)
    , m_state(initialDate)
{
    setObjectName(QStringLiteral("jalaliDatePicker"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("لمریز هجري نیټه"));
    m_layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("لمریز هجري نیټه"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_layout->addWidget(title);
    redraw();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("لغوه کول"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* confirm = new QPushButton(QStringLiteral("تایید"), this);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 16px; }").arg(kGreen));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    m_layout->addLayout(buttons);
}

std::optional<JalaliDate> JalaliDatePickerDialog::pick(QWidget* parent, JalaliDate initialDate)
{
    // On the heap and watched: a screen drawn again while the picker waits deletes its field,
    // and with it the children of that field, this dialog among them.
    QPointer<JalaliDatePickerDialog> dialog = new JalaliDatePickerDialog(initialDate, parent);
    const int answer = dialog->exec();
    if (!dialog)
        return std::nullopt;
    std::optional<JalaliDate> picked;
    if (answer == QDialog::Accepted)
        picked = dialog->m_state.selected();
    delete dialog.data();
    return picked;
}

void JalaliDatePickerDialog::redraw()
{
    QWidget* fresh = m_state.showsYears() ? buildYearView() : buildDayView();
    fresh->setFixedSize(300, 340);
    if (m_content) {
        delete m_layout->replaceWidget(m_content, fresh); // the old item is ours to free
        m_content->deleteLater();
    } else {
        m_layout->addWidget(fresh);
    }
    m_content = fresh;
}

QWidget* JalaliDatePickerDialog::buildDayView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("dayView"));
    auto* layout = new QVBoxLayout(view);
    auto* header = new QHBoxLayout;
    auto* previous = new QToolButton(view);
    previous->setObjectName(QStringLiteral("previousMonth"));
    previous->setArrowType(Qt::RightArrow);
    previous->setToolTip(QStringLiteral("مخکینۍ میاشت"));
    auto* title = new QToolButton(view);
    title->setObjectName(QStringLiteral("monthTitle"));
    title->setText(m_state.title());
    title->setAutoRaise(true);
    auto* next = new QToolButton(view);
    next->setObjectName(QStringLiteral("nextMonth"));
    next->setArrowType(Qt::LeftArrow);
    next->setToolTip(QStringLiteral("راتلونکې میاشت"));
    connect(previous, &QToolButton::clicked, this, [this] {
        m_state.shiftMonth(-1);
        redraw();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        m_state.shiftMonth(1);
        redraw();
    });
    connect(title, &QToolButton::clicked, this, [this] {
        m_state.showYearList();
        redraw();
    });
    header->addWidget(previous);
    header->addWidget(title, 1, Qt::AlignCenter);
    header->addWidget(next);
    layout->addLayout(header);

    auto* cells = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        auto* weekday = new QLabel(jalaliWeekdayLetters().at(i), view);
        weekday->setAlignment(Qt::AlignCenter);
        cells->addWidget(weekday, 0, i);
    }
    auto* divider = new QFrame(view);
    divider->setFrameShape(QFrame::HLine);
    cells->addWidget(divider, 1, 0, 1, 7);
    const int leading = m_state.leadingCells();
    for (int day = 1; day <= m_state.monthLength(); ++day) {
        auto* cell = new QToolButton(view);
        cell->setObjectName(QStringLiteral("day_%1").arg(day));
        cell->setText(toPersianDigits(QString::number(day)));
        cell->setFixedSize(34, 34);
        cell->setStyleSheet(m_state.isSelected(day) ? kSelected : kPlain);
        connect(cell, &QToolButton::clicked, this, [this, day] {
            m_state.pickDay(day);
            redraw();
        });
        const int index = leading + day - 1;
        cells->addWidget(cell, 2 + index / 7, index % 7);
    }
    layout->addLayout(cells);
    layout->addStretch();
    return view;
}

QWidget* JalaliDatePickerDialog::buildYearView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("yearView"));
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(QStringLiteral("کال وټاکئ"), view));
    auto* scroll = new QScrollArea(view);
    scroll->setWidgetResizable(true);
    auto* years = new QWidget(scroll);
    auto* grid = new QGridLayout(years);
    const int first = JalaliPickerState::minYear();
    for (int year = first; year <= JalaliPickerState::maxYear(); ++year) {
        auto* cell = new QToolButton(years);
        cell->setObjectName(QStringLiteral("year_%1").arg(year));
        cell->setText(toPersianDigits(QString::number(year)));
        cell->setFixedSize(77, 35);
        cell->setStyleSheet(year == m_state.displayedMonth().year ? kSelected : kPlain);
        connect(cell, &QToolButton::clicked, this, [this, year] {
            m_state.pickYear(year);
            redraw();
        });
        grid->addWidget(cell, (year - first) / 3, (year - first) % 3);
    }
    scroll->setWidget(years);
    layout->addWidget(scroll, 1);
    return view;
}
