/*
 * Builds the share page in its constructor: the ready message, the sales number with its contact
 * chips, and the buttons that send or copy the message. The message is picked once and kept in
 * m_message, so the box, both share links and the clipboard use the same text. Texts and links
 * come from the functions in share_section_state, and the widgets only show them. Link clicks end
 * in launch(), which hands the link to the environment and reports a failure; copying goes through
 * the environment's copyText.
 */
#include "features/settings/share_section.h"

#include "base/localization/translate.h"
#include "features/settings/settings_controls.h"
#include "features/settings/share_section_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/wrap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace share_section {

constexpr QRgb kWhatsAppGreen = hue::whatsAppGreen;

// Wrapping is on for each label made here; the phone number below turns it off again. The sheet
// must be complete on arrival, with its placeholders already filled.
QLabel* label(const QString& text, QWidget* parent, const QString& sheet)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(sheet);
    return l;
}

} // namespace share_section
} // namespace

_ShareSection::_ShareSection(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    using namespace share_section;
    setObjectName(QStringLiteral("shareSection"));
    const ThemeColors theme = ThemeColors::of(this);
    // The language is read once, here; without a languageCode function the English message is
    // used.
    m_message = shareMessageFor(m_env.languageCode ? m_env.languageCode() : QStringLiteral("en"));

    const SectionPage scroll = sectionScrollPage(this);
    QWidget* page = scroll.page;
    QVBoxLayout* column = scroll.column;

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(label(QStringLiteral("🔗"), page, themedSheet(QStringLiteral("font-size: @fontHeading;"))));
    // The colour is put in after themedSheet has worked on the text, so %1 has to pass through
    // that call unchanged.
    auto* title
        = label(kv::t(QStringLiteral("settingsShare")), page,
                themedSheet(QStringLiteral("font-weight: 700; font-size: @fontTitle; color: %1;")).arg(theme.text.name()));
    // The stretch factor gives the title the spare width and leaves the icon at its own size.
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addWidget(label(kv::t(QStringLiteral("settingsShareDesc")), page, QStringLiteral("color: %1;").arg(theme.muted.name())));

    // The three-argument arg() fills %1, %2 and %3 in one pass: border, background, then text
    // colour.
    auto* box = label(m_message, page,
                      QStringLiteral("QLabel { border: 1px solid %1; border-radius: 4px; padding: 12px; background: %2; color: %3; }")
                          .arg(theme.border.name(), theme.surfaceAlt.name(), theme.text.name()));
    box->setObjectName(QStringLiteral("shareMessage"));
    // A QLabel's text can't normally be selected; these flags let the reader mark and copy part of
    // the message.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The text runs in the interface's direction (right to left in Pashto and Dari).
    box->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(box);

    // _salesContact
    column->addWidget(label(kv::t(QStringLiteral("salesDepartmentContact")), page,
                            QStringLiteral("font-weight: 600; color: %1;").arg(theme.text.name())));
    auto* number = label(salesPhoneNumber(), page,
                         themedSheet(QStringLiteral("color: %1; font-size: @fontSubtitle;")).arg(theme.text.name()));
    number->setObjectName(QStringLiteral("salesNumber"));
    number->setTextFormat(Qt::PlainText);
    // A left-to-right mark keeps the "+" in front of the number inside right-to-left text.
    number->setText(QChar(0x200E) + salesPhoneNumber());
    number->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The number contains spaces, and a wrapping label could break it between its groups of
    // digits.
    number->setWordWrap(false);
    // In a row of its own, so it starts on the reading side while its digits run left to right.
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(number);
    // The stretch takes the rest of the row, so the label keeps its natural width at the leading
    // edge.
    numberRow->addStretch();
    column->addLayout(numberRow);
    auto* chips = new WrapRow(8, 8, page);
    chips->setObjectName(QStringLiteral("contactChips"));
    // Icons are matched to links by position only: 0 is the call, 1 WhatsApp, 2 Telegram. A change
    // of order in salesContactLinks() must be made here too. For a link beyond the list, value(i)
    // gives an empty string, so that chip would have no icon.
    const QStringList chipIcons{QStringLiteral("📞"), QStringLiteral("💬"), QStringLiteral("✈")};
    const QList<SalesContactLink> links = salesContactLinks(salesPhoneNumber());
    for (int i = 0; i < links.size(); ++i) {
        const SalesContactLink& link = links[i];
        auto* chip = new QToolButton;
        chip->setObjectName(QStringLiteral("contactChip"));
        // "call" is a translation key and goes through kv::t; the service names are shown as they
        // stand.
        const QString text = link.translated ? kv::t(link.label) : link.label;
        chip->setText(chipIcons.value(i) + QStringLiteral("  ") + text);
        chip->setToolTip(text);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; color: %2; }")
                                .arg(theme.border.name(), theme.text.name()));
        // The link is copied into the lambda, because links is a local list that ends with the
        // constructor while clicks come later.
        connect(chip, &QToolButton::clicked, this,
                [this, target = link.link] { launch(target, QStringLiteral("couldNotOpenLink")); });
        chips->add(chip);
    }
    column->addWidget(chips);

    auto* actions = new WrapRow(8, 8, page);
    actions->setObjectName(QStringLiteral("shareActions"));
    auto* whatsApp = new QPushButton(kv::t(QStringLiteral("shareOnWhatsApp")));
    whatsApp->setObjectName(QStringLiteral("shareWhatsApp"));
    // name() gives the colour as #rrggbb without its alpha, a form the style sheet accepts.
    whatsApp->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: %1; color: @white; border: none; border-radius: 4px;"
                                   " padding: 8px 16px; font-weight: 600; }"))
            .arg(QColor::fromRgba(kWhatsAppGreen).name()));
    // The link is built at the click from m_message, so it carries the text shown in the box.
    connect(whatsApp, &QPushButton::clicked, this,
            [this] { launch(whatsAppShareLink(m_message), QStringLiteral("couldNotOpenWhatsApp")); });
    auto* other = new QPushButton(kv::t(QStringLiteral("shareViaOther")));
    other->setObjectName(QStringLiteral("shareOther"));
    connect(other, &QPushButton::clicked, this,
            [this] { launch(otherAppShareLink(m_message), QStringLiteral("couldNotOpenLink")); });
    auto* copy = new QPushButton(kv::t(QStringLiteral("copy")));
    copy->setObjectName(QStringLiteral("shareCopy"));
    connect(copy, &QPushButton::clicked, this, [this] {
        if (m_env.copyText)
            m_env.copyText(m_message);
        AppNotify::success(kv::t(QStringLiteral("messageCopied")));
    });
    // The two secondary buttons share one outlined style, which leaves the filled green button as
    // the prominent one.
    for (QPushButton* button : {other, copy})
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; padding: 8px 16px; color: %2;"
                                             " background: transparent; }")
                                  .arg(theme.border.name(), theme.text.name()));
    actions->add(whatsApp);
    actions->add(other);
    actions->add(copy);
    column->addWidget(actions);
    // Takes up the spare height, so the content stays together at the top of a tall page.
    column->addStretch();
}

void _ShareSection::launch(const QString& link, const QString& failureKey)
{
    // Checked after openLink returns: if the section was destroyed during that call, no error is
    // shown.
    QPointer<_ShareSection> alive(this);
    // A missing openLink counts as a link that could not be opened, so the user still gets the
    // failure text.
    const bool opened = m_env.openLink && m_env.openLink(link);
    if (!opened && alive)
        AppNotify::error(kv::t(failureKey));
}
