#include "ui/widgets/imei_picker_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/dialog_parts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 460;
constexpr int kMaxHeight = 560;
constexpr int kRowHeight = 34;

// The card swallows its own presses, so only presses on the backdrop close the dialog.
class PickerCard : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

QString idRole(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toString();
}

} // namespace

ImeiPickerDialog::ImeiPickerDialog(QWidget* context, QList<ProductImei> options, const QString& productName,
                                   const QStringList& initialSelectedIds)
    : QDialog(context ? context->window() : nullptr)
    , m_state(std::move(options), initialSelectedIds)
{
    setObjectName(QStringLiteral("imeiPickerDialog"));
    const ThemeColors colors = ThemeColors::of(context);
    QWidget* host = context ? context->window() : nullptr;
    m_backdrop = host != nullptr;
    auto* outer = new QVBoxLayout(this);
    if (m_backdrop) {
        // A barrier over the whole window, as a sheet: the card in its middle.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(host->geometry());
        outer->setContentsMargins(16, 16, 16, 16);
    } else {
        outer->setContentsMargins(0, 0, 0, 0);
    }

    m_card = new PickerCard(this);
    m_card->setObjectName(QStringLiteral("imeiPickerCard"));
    m_card->setMaximumSize(kMaxWidth, kMaxHeight);
    m_card->setMinimumWidth(std::min(kMaxWidth, 360));
    m_card->setStyleSheet(QStringLiteral("#imeiPickerCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                              .arg(colors.surface.name(), colors.border.name()));
    outer->addWidget(m_card, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(18, 18));
    titleRow->addWidget(icon);
    auto* title = new QLabel(kv::t(QStringLiteral("selectImeisFor")).replace(QStringLiteral("{name}"), productName));
    title->setObjectName(QStringLiteral("imeiPickerTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    QPushButton* close = dialogCloseButton(this);
    close->setAutoDefault(false);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("imeiSearch"));
    m_search->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_search->setPlaceholderText(kv::t(QStringLiteral("searchImei")));
    m_search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(false);
    connect(m_search, &QLineEdit::textEdited, this, &ImeiPickerDialog::onEdited);
    connect(m_search, &QLineEdit::returnPressed, this, &ImeiPickerDialog::submitScan);
    column->addWidget(m_search);

    m_empty = new QLabel(kv::t(QStringLiteral("noAvailableImeis")));
    m_empty->setObjectName(QStringLiteral("imeiEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(8, 24, 8, 24);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    column->addWidget(m_empty);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("imeiList"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_state.toggle(idRole(item));
        redraw();
    });
    column->addWidget(m_list, 1);

    auto* footer = new QHBoxLayout;
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("imeiSelectedCount"));
    footer->addWidget(m_count, 1);
    m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")));
    m_cancel->setObjectName(QStringLiteral("imeiCancel"));
    m_cancel->setFlat(true);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(m_cancel);
    m_save = new QPushButton(kv::t(QStringLiteral("save")));
    m_save->setObjectName(QStringLiteral("imeiSave"));
    m_save->setAutoDefault(false);
    m_save->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; font-weight: bold; "
                                                     "padding: 6px 18px; border-radius: 6px; }")));
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_chosen = m_state.chosen();
        accept();
    });
    footer->addWidget(m_save);
    column->addLayout(footer);

    redraw();
}

void ImeiPickerDialog::redraw()
{
    const bool none = m_state.options().isEmpty();
    m_empty->setVisible(none);
    m_list->setVisible(!none);
    m_list->clear();
    QColor tint = QColor::fromRgba(accentColor);
    tint.setAlphaF(0.16f);
    const QList<ProductImei> rows = m_state.visible();
    for (const ProductImei& row : rows) {
        auto* item = new QListWidgetItem(row.imei, m_list);
        item->setData(Qt::UserRole, row.id);
        // Shown ticked or not; a click on the row toggles, the box alone is not editable.
        item->setFlags(Qt::ItemIsEnabled);
        const bool ticked = m_state.isSelected(row.id);
        item->setData(Qt::CheckStateRole, ticked ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, kRowHeight));
        if (ticked)
            item->setBackground(tint);
    }
    const int room = kMaxHeight - 200;
    m_list->setFixedHeight(std::max(kRowHeight, std::min(room, static_cast<int>(rows.size()) * kRowHeight + 4)));
    m_count->setText(
        kv::t(QStringLiteral("imeiSelectedCount")).replace(QStringLiteral("{count}"), QString::number(m_state.selectedCount())));
}

void ImeiPickerDialog::onEdited(const QString& text)
{
    const QString clean = ImeiPickerState::entryText(text);
    if (clean != text) {
        const int dropped = static_cast<int>(text.left(m_search->cursorPosition()).size()
                                             - ImeiPickerState::entryText(text.left(m_search->cursorPosition())).size());
        const int cursor = m_search->cursorPosition() - dropped;
        m_search->setText(clean);
        m_search->setCursorPosition(cursor);
    }
    m_state.setQuery(clean);
    redraw();
}

void ImeiPickerDialog::submitScan()
{
    const QString text = m_search->text();
    if (text.trimmed().isEmpty())
        return;
    if (m_state.submitScan(text)) {
        m_search->clear();
        redraw();
    }
    m_search->setFocus(Qt::OtherFocusReason);
}

void ImeiPickerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_search->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(0, this, [this] { m_search->setFocus(Qt::OtherFocusReason); });
    }
}

void ImeiPickerDialog::mousePressEvent(QMouseEvent* event)
{
    if (m_backdrop && !m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ImeiPickerDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the scan entry: a scanner's Enter must never press a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ImeiPickerDialog::paintEvent(QPaintEvent* event)
{
    if (m_backdrop) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 110));
    }
    QDialog::paintEvent(event);
}

std::optional<QList<ProductImei>> showImeiPickerDialog(QWidget* context, const QList<ProductImei>& options,
                                                       const QString& productName, const QStringList& initialSelectedIds)
{
    ImeiPickerDialog dialog(context, options, productName, initialSelectedIds);
    dialog.setModal(true);
    dialog.exec();
    return dialog.chosen();
}
