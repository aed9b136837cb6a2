/*
 * Builds the dialog for a message to an account holder and keeps its widgets in step with an
 * AccountMessageState owned by the caller. A chip click goes to the state first, and the new text
 * is then copied into the editor; typing goes the other way, through textChanged into setText. The
 * state must be loaded before the dialog is built, since the constructor copies its text, subtitle
 * and button label once. The two send buttons record a choice and accept, so the caller reads
 * choice() and the state's text after the dialog closes.
 */
#include "features/parties/account_message_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace account_message_dialog {

// The same colour as the rgba(79,166,184,38) ground in paintChips: 0x4F is 79, 0xA6 is 166, 0xB8
// is 184. Change both together.
const QColor accent(0x4F, 0xA6, 0xB8);
const QString whatsAppGreen = cssHex(hue::whatsAppGreen);

} // namespace account_message_dialog
} // namespace

// Holds the state by reference, so the state must outlive the dialog.
AccountMessageDialog::AccountMessageDialog(AccountMessageState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    using namespace account_message_dialog;
    setObjectName(QStringLiteral("accountMessageDialog"));
    setWindowTitle(kv::t(QStringLiteral("sendMessage")));
    setMaximumWidth(440);
    resize(440, 420);
    const ThemeColors colours = ThemeColors::of(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(QStringLiteral("💬"), this);
    icon->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontHeading;")).arg(accent.name()));
    header->addWidget(icon);
    auto* title = new QLabel(kv::t(QStringLiteral("sendMessage")), this);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: bold;")));
    header->addWidget(title, 1);
    header->addWidget(dialogCloseButton(this));
    outer->addLayout(header);
    auto* subtitle = new QLabel(state.subtitle(), this);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    outer->addWidget(subtitle);

    auto* chips = new QHBoxLayout;
    // Each key serves as translation key, template key and object name: "balance" gives the object
    // name "balanceChip". A new key also needs its own branch in
    // AccountMessageState::templateText, which otherwise returns the welcome text.
    const std::pair<QString, QString> templates[] = {{QStringLiteral("welcome"), QStringLiteral("👋")},
                                                     {QStringLiteral("balance"), QStringLiteral("👛")},
                                                     {QStringLiteral("notice"), QStringLiteral("📣")}};
    for (const auto& [key, glyph] : templates) {
        auto* chip = new QPushButton(glyph + QLatin1Char('\n') + kv::t(key), this);
        chip->setObjectName(key + QStringLiteral("Chip"));
        chip->setProperty("templateKey", key);
        chip->setMinimumHeight(52);
        // The key is captured by copy because the templates array ends with the constructor.
        // Clicking the chip already chosen also restores its template and drops the edits.
        connect(chip, &QPushButton::clicked, this, [this, key] {
            m_state.chooseTemplate(key);
            m_editor->setPlainText(m_state.text());
            paintChips();
        });
        chips->addWidget(chip, 1);
        m_chips.append(chip);
    }
    outer->addLayout(chips);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("messageText"));
    // Filled before textChanged is connected, so the first text is not written back to the state.
    m_editor->setPlainText(state.text());
    const int line = m_editor->fontMetrics().lineSpacing();
    // Between five and eight lines of text: a line spacing of 17 gives 5 * 17 + 16 = 101 to 8 * 17
    // + 16 = 152 pixels. The padding and border set below use 14 of the extra 16.
    m_editor->setMinimumHeight(line * 5 + 16);
    m_editor->setMaximumHeight(line * 8 + 16);
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 6px; }").arg(colours.border.name()));
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_state.setText(m_editor->toPlainText()); });
    outer->addWidget(m_editor);

    auto* buttons = new QHBoxLayout;
    m_whatsApp = new QPushButton(QStringLiteral("🗨  ") + kv::t(QStringLiteral("whatsApp")), this);
    m_whatsApp->setObjectName(QStringLiteral("whatsAppButton"));
    m_whatsApp->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; padding: 8px; }").arg(whatsAppGreen));
    connect(m_whatsApp, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends the dialog; any other way of closing leaves
        // Choice::none.
        m_choice = Choice::withoutNumber;
        accept();
    });
    m_sendTo = new QPushButton(this);
    m_sendTo->setObjectName(QStringLiteral("sendToButton"));
    const QString label = QStringLiteral("➤  ") + state.sendToLabel();
    // Long labels are cut to 260 pixels and the tooltip keeps the whole text. The width is
    // measured with the font of this moment, so a style sheet that changes the font would have to
    // come first.
    m_sendTo->setText(m_sendTo->fontMetrics().elidedText(label, Qt::ElideRight, 260));
    m_sendTo->setToolTip(label);
    m_sendTo->setEnabled(state.hasPhone());
    // The sheet's colours apply to the disabled button too, so the greyed look has to be given
    // explicitly.
    m_sendTo->setStyleSheet(
        state.hasPhone()
            ? QStringLiteral("QPushButton { color: white; background: %1; border-radius: 8px; padding: 8px; }").arg(whatsAppGreen)
            : QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 8px; padding: 8px; }")
                  .arg(colours.muted.name(), colours.border.name()));
    connect(m_sendTo, &QPushButton::clicked, this, [this] {
        m_choice = Choice::toPhone;
        accept();
    });
    buttons->addWidget(m_whatsApp, 1);
    buttons->addWidget(m_sendTo, 2);
    outer->addLayout(buttons);
    paintChips();
}

// Finds a chip by its template key; nullptr when no chip carries that key.
QPushButton* AccountMessageDialog::chip(const QString& key) const
{
    for (QPushButton* chip : m_chips) {
        if (chip->property("templateKey").toString() == key)
            return chip;
    }
    return nullptr;
}

// Colours the chips from the state's template key rather than from the button clicked, so it
// serves both the first drawing and later clicks. Editing the text does not change the key, so the
// chip stays marked.
void AccountMessageDialog::paintChips()
{
    using namespace account_message_dialog;
    const ThemeColors colours = ThemeColors::of(this);
    for (QPushButton* chip : std::as_const(m_chips)) {
        const bool chosen = chip->property("templateKey").toString() == m_state.templateKey();
        chip->setStyleSheet(
            chosen ? QStringLiteral(
                         "QPushButton { background: rgba(79,166,184,38); color: %1; border: 1px solid %1; border-radius: 8px; }")
                         .arg(accent.name())
                   : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; }")
                         .arg(colours.background.name(), colours.muted.name(), colours.border.name()));
    }
}
