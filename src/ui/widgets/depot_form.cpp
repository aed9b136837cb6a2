#include "ui/widgets/depot_form.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/progress_ring.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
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

DepotFormCard::DepotFormCard(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("depotFormCard"));
    setStyleSheet(themedSheet(QStringLiteral("#depotFormCard { border: 1px solid palette(mid); border-radius: 10px; }")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    auto* hint = new QLabel(kv::t(QStringLiteral("fieldsMandatoryHint")), this);
    hint->setObjectName(QStringLiteral("depotMandatoryHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontSmall;")));
    layout->addWidget(hint);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    layout->addLayout(m_content);
}

DepotFormHeader::DepotFormHeader(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("depotFormBack"));
    m_back->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    m_back->setToolTip(kv::t(QStringLiteral("back")));
    m_back->setAutoRaise(true);
    m_back->setEnabled(static_cast<bool>(onBack));
    if (onBack)
        connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    auto* caption = new QLabel(title, this);
    caption->setObjectName(QStringLiteral("depotFormTitle"));
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: 700;")));
    row->addWidget(m_back);
    row->addWidget(caption, 1);
}

DepotSaveCancel::DepotSaveCancel(bool saving, std::function<void()> onSave, std::function<void()> onCancel,
                                 const QString& label, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    if (onCancel) {
        m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
        m_cancel->setObjectName(QStringLiteral("depotCancel"));
        // The quiet one of the pair: only save is filled.
        m_cancel->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid palette(mid); "
                                                           "border-radius: 6px; padding: 7px 18px; }")));
        connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
        row->addWidget(m_cancel);
    }
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("depotSave"));
    m_save->setMinimumWidth(110);
    m_save->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                     "border-radius: 6px; padding: 7px 18px; font-weight: 600; }")));
    setButtonBusy(m_save, saving, label.isEmpty() ? kv::t(QStringLiteral("save")) : label, QColor(Qt::white));
    connect(m_save, &QPushButton::clicked, this, [onSave = std::move(onSave)] {
        if (onSave)
            onSave();
    });
    row->addWidget(m_save);
}

DepotEditDeleteButtons::DepotEditDeleteButtons(Actions actions, const std::function<bool(PermAction)>& can, QWidget* parent)
    : QWidget(parent)
{
    const DepotRowActions shown = depotRowActions(bool(actions.print), bool(actions.edit), bool(actions.remove), can);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto button = [&](const char* name, const char* key, const QString& glyph, const QString& colour,
                            std::function<void()> action) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(glyph);
        b->setToolTip(kv::t(QString::fromLatin1(key)));
        b->setAutoRaise(true);
        b->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: ") + colour + QStringLiteral("; padding: 3px 6px; }")));
        connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
        row->addWidget(b);
        return b;
    };
    if (shown.print)
        m_print = button("depotPrint", "print", QStringLiteral("\u2399"), QStringLiteral("@text"), std::move(actions.print));
    if (shown.edit)
        m_edit = button("depotEdit", "edit", QStringLiteral("\u270E"), QStringLiteral("@accent"), std::move(actions.edit));
    if (shown.remove)
        m_delete = button("depotDelete", "delete", QStringLiteral("\u2715"), QStringLiteral("@danger"), std::move(actions.remove));
}

bool depotConfirmDelete(QWidget* parent, const PermissionTest& guard)
{
    return confirmDeleteAction(parent, kv::t(QStringLiteral("cannotBeUndone")), kv::t(QStringLiteral("deleteThisEntry")), guard);
}
