#include "ui/widgets/depot_form.h"
#include "ui/theme/theme_colors.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

DepotLabeled::DepotLabeled(const QString& label, bool required, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel;
    caption->setObjectName(QStringLiteral("depotLabel"));
    caption->setTextFormat(Qt::RichText);
    caption->setText(label.toHtmlEscaped()
                     + (required ? themedSheet(QStringLiteral("<span style=\"color:@danger\"> *</span>")) : QString()));
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; font-weight: 600;")));
    layout->addWidget(caption);
    layout->addWidget(child);
}

DepotTextField::DepotTextField(Options options, QWidget* parent)
    : QLineEdit(parent)
    , m_options(std::move(options))
{
    setPlaceholderText(m_options.hint);
    setEnabled(m_options.enabled);
    setStyleSheet(
        themedSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(mid); padding: 4px 2px; }"
                                   "QLineEdit:focus { border-bottom: 2px solid @accent; }")));
    if (m_options.numeric) {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    if (m_options.onChanged)
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { m_options.onChanged(text); });
}

void DepotTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the click has placed the cursor, or the selection would be undone at once.
    if (m_options.numeric)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

void DepotTextField::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_options.onSubmitted) {
        m_options.onSubmitted();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DepotDropdown::DepotDropdown(std::optional<int> value, const QString& hint, const QStringList& items,
                             std::function<void(int)> onChanged, QWidget* parent)
    : QComboBox(parent)
{
    setStyleSheet(
        themedSheet(QStringLiteral("QComboBox { border: none; border-bottom: 1px solid palette(mid); padding: 4px 2px; }"
                                   "QComboBox:focus { border-bottom: 2px solid @accent; }")));
    addItems(items);
    setPlaceholderText(QStringLiteral("-- ") + hint + QStringLiteral(" --"));
    setCurrentIndex(value && *value >= 0 && *value < count() ? *value : -1);
    // Only the user's picks reach the owner, not the index set above.
    connect(this, &QComboBox::activated, this, [onChanged = std::move(onChanged)](int index) {
        if (onChanged && index >= 0)
            onChanged(index);
    });
}
