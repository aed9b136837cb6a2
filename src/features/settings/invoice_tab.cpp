/*
 * Builds the invoice settings form and keeps it in step with an InvoiceTabState. Controls write
 * through the state's edit(), whose changed signal leads back to refresh(), and that one method
 * sets hints, chosen cards, banner picture and visibility. Picking or removing a banner also goes
 * through the state, which reports the outcome by signals shown as notices. The stored banner is
 * text that is decoded off the interface thread, and a finished decode calls refresh() again.
 * Widgets have to exist before the first refresh(), which is why it ends the constructor.
 */
#include "features/settings/invoice_tab.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "features/settings/invoice_design_preview.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_option_card.h"
#include "features/settings/settings_responsive_row.h"
#include "print/bounded_image.h"
#include "session/auth/off_thread.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/tap_frame.h"
#include "ui/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The banner's box: the picture scaled to fit inside, else an add-picture mark; a click picks.
class BannerBox : public QLabel {
public:
    BannerBox(std::function<void()> onTap, QWidget* parent)
        : QLabel(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("bannerBox"));
        setFixedHeight(96);
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignCenter);
        const ThemeColors theme = ThemeColors::of(this);
        // The selector matches the object name set above, which keeps the border to this box.
        // Renaming one without the other would lose the style.
        setStyleSheet(QStringLiteral("#bannerBox { border: 1px solid %1; border-radius: 6px; color: %2; }")
                          .arg(theme.border.name(), theme.muted.name()));
    }
    void setPicture(const QImage& picture, const QString& placeholder)
    {
        m_picture = picture;
        // Text and picture take turns: the placeholder is cleared once there is a picture, as it
        // would otherwise show behind it.
        setText(picture.isNull() ? placeholder : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints the border and any placeholder first, and the picture is then laid
        // over it.
        QLabel::paintEvent(event);
        if (m_picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF inside = QRectF(rect()).adjusted(4, 4, -4, -4);
        // Keeps the proportions and also enlarges small pictures. In a box of 408 by 96 the inner
        // area is 400 by 88, so a picture of 800 by 200 is drawn at 352 by 88 and centred.
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(inside.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(inside.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_picture);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = event->button() == Qt::LeftButton;
        QLabel::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_onTap);
    }

private:
    std::function<void()> m_onTap;
    QImage m_picture;
};

QLabel* hintLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ThemeColors::of(parent).danger.name()));
    // Starts hidden; showHint() reveals it when there is a message, so a valid field takes no
    // space for an empty line.
    label->hide();
    return label;
}

// An empty key means there is nothing to complain about. It clears and hides the label, so the
// hint methods of the state can be passed straight in.
void showHint(QLabel* label, const QString& key)
{
    label->setText(key.isEmpty() ? QString() : kv::t(key));
    label->setVisible(!key.isEmpty());
}

// An input with its hint under it, inside a labelled field.
QWidget* fieldWithHint(const QString& labelKey, QWidget* input, QLabel* hint)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    input->setParent(holder);
    column->addWidget(input);
    // A null hint is allowed, for inputs such as the prefix that have no check of their own.
    if (hint) {
        // The hint was created under the tab; from here it belongs to the holder and is deleted
        // with it.
        hint->setParent(holder);
        column->addWidget(hint);
    }
    return new _Field(kv::t(labelKey), holder);
}

// Stacks a heading and its items in a new box and takes them over as children. The box itself has
// no parent yet, so the caller must place it in a layout or widget that will own it.
QWidget* group(_GroupLabel* heading, const QList<QWidget*>& items, int spacing = 8)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    heading->setParent(box);
    column->addWidget(heading);
    for (QWidget* item : items) {
        item->setParent(box);
        column->addWidget(item);
    }
    return box;
}

// For sample values such as "INV-" that show the same in every language, so they bypass kv::t.
QString hintOf(const char* english)
{
    return QString::fromUtf8(english);
}

} // namespace

_InvoiceTab::_InvoiceTab(const SettingsEnvironment& env, const GetSetting& get, const GetSettingBool& getBool,
                         const SaveSetting& saveSetting, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceTab"));
    const PermissionState* rights = env.permissions;
    // The state gets a function and not a ready answer, so rights are looked up each time it calls
    // the guard. The lambda holds the bare pointer, so the permissions object must outlive its use
    // by the state.
    m_state = new InvoiceTabState(get, getBool, saveSetting, [rights] { return guardSettingsEdit(rights); }, this);
    const InvoiceTabState::Fields& f = m_state->fields();
    // The handlers below outlive this constructor, so they capture this pointer by value.
    // Capturing the local f by reference would leave them with a dangling reference.
    InvoiceTabState* state = m_state;

    // 1. Numbering and due days.
    m_startHint = hintLabel(QStringLiteral("startNoHint"), this);
    m_dueHint = hintLabel(QStringLiteral("dueDaysHint"), this);
    // The input takes its text from the state only here. refresh() does not write it back, so
    // typing is not disturbed by the refresh that each edit sets off.
    auto* prefix = new _Inp(f.prefix, hintOf("INV-"), InpKeyboard::text, [state](const QString& text) {
        state->edit([&](InvoiceTabState::Fields& fields) { fields.prefix = text; });
    });
    prefix->setObjectName(QStringLiteral("invoicePrefixInput"));
    auto* start = new _Inp(f.startNo, hintOf("1"), InpKeyboard::number, [state](const QString& text) {
        state->edit([&](InvoiceTabState::Fields& fields) { fields.startNo = text; });
    });
    start->setObjectName(QStringLiteral("startNumberInput"));
    auto* due = new _Inp(f.dueDays, hintOf("30"), InpKeyboard::number, [state](const QString& text) {
        state->edit([&](InvoiceTabState::Fields& fields) { fields.dueDays = text; });
    });
    due->setObjectName(QStringLiteral("dueDaysInput"));
    auto* numbers = new SettingsResponsiveRow(600, 16, 12,
                                              {fieldWithHint(QStringLiteral("invoicePrefix"), prefix, nullptr),
                                               fieldWithHint(QStringLiteral("startingNumber"), start, m_startHint),
                                               fieldWithHint(QStringLiteral("defaultDueDays"), due, m_dueHint)});
    numbers->setObjectName(QStringLiteral("invoiceNumbersRow"));

    // 2. and 3.
    auto* notes = new _Field(
        kv::t(QStringLiteral("defaultNotesField")),
        new _TextArea(
            f.notes, kv::t(QStringLiteral("thankYouBusiness"), QStringLiteral("Thank you for your business!")),
            [state](const QString& text) { state->edit([&](InvoiceTabState::Fields& fields) { fields.notes = text; }); }));
    auto* logo = new _Toggle(kv::t(QStringLiteral("showLogoOnInvoice")), QString(), f.showLogo, [state](bool on) {
        state->edit([&](InvoiceTabState::Fields& fields) { fields.showLogo = on; });
    });
    logo->setObjectName(QStringLiteral("showLogoToggle"));

    // 4. Unit columns.
    QList<QWidget*> unitItems;
    for (const char* value : {"1", "2", "3"}) {
        // The value is part of the translation keys: "2" reads unitColumns2 for the title and
        // unitColumns2Desc for the description. A further value needs both texts.
        const QString key = QStringLiteral("unitColumns") + QLatin1String(value);
        auto* card = new _OptionCard(QLatin1String(value), kv::t(key), kv::t(key + QStringLiteral("Desc")), f.unitColumns == QLatin1String(value),
                                     [state](const QString& chosen) {
                                         state->edit([&](InvoiceTabState::Fields& fields) { fields.unitColumns = chosen; });
                                     });
        // Kept in a member as well as in the group, because refresh() has to tell every card which
        // value is now chosen.
        m_unitCards.append(card);
        unitItems.append(card);
    }
    QWidget* units = group(new _GroupLabel(kv::t(QStringLiteral("invoiceUnitColumns"))), unitItems);

    // 6. The header source and the banner.
    QList<QWidget*> headerItems;
    // The first of each pair is the value stored in headerMode, the second the translation key of
    // the title, which also yields the description's key with "Desc" added.
    for (const auto& [value, label] : {std::pair{"business", "invoiceHeaderBusiness"}, std::pair{"banner", "invoiceHeaderBanner"}}) {
        const QString key = QLatin1String(label);
        auto* card = new _OptionCard(QLatin1String(value), kv::t(key), kv::t(key + QStringLiteral("Desc")),
                                     f.headerMode == QLatin1String(value), [state](const QString& chosen) {
                                         state->edit([&](InvoiceTabState::Fields& fields) { fields.headerMode = chosen; });
                                     });
        m_headerCards.append(card);
        headerItems.append(card);
    }
    // Also sets m_bannerBox and m_removeButton, which refresh() uses without a null check, so this
    // has to run before it.
    m_bannerArea = _bannerField();
    headerItems.append(m_bannerArea);
    auto* warning = new QLabel(QStringLiteral("⚠  ") + kv::t(QStringLiteral("invoiceBannerRequired")));
    warning->setObjectName(QStringLiteral("bannerWarning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ThemeColors::of(this).danger.name()));
    m_bannerWarning = warning;
    // The warning stays in the group for good, and refresh() shows it only while the state reports
    // the banner as missing.
    headerItems.append(warning);
    QWidget* header = group(new _GroupLabel(kv::t(QStringLiteral("invoiceHeaderSource")), kv::t(QStringLiteral("invoiceHeaderSourceDesc"))),
                            headerItems);

    // 7. to 9.
    auto* terms = new _Field(kv::t(QStringLiteral("invoiceTerms")),
                             new _TextArea(f.terms, kv::t(QStringLiteral("invoiceTermsHint")), [state](const QString& text) {
                                 state->edit([&](InvoiceTabState::Fields& fields) { fields.terms = text; });
                             }));
    auto* tax = new _Toggle(kv::t(QStringLiteral("invoiceShowTax")), kv::t(QStringLiteral("invoiceShowTaxDesc")), f.showTax, [state](bool on) {
        state->edit([&](InvoiceTabState::Fields& fields) { fields.showTax = on; });
    });
    auto* decimals = new _Toggle(kv::t(QStringLiteral("invoiceShowDecimals")), kv::t(QStringLiteral("invoiceShowDecimalsDesc")),
                                 f.showDecimals, [state](bool on) {
                                     state->edit([&](InvoiceTabState::Fields& fields) { fields.showDecimals = on; });
                                 });

    // _designPicker() runs while this list is put together and fills m_designCards, so the design
    // cards are in place for the first refresh().
    auto* part = new _SettingsPart(QStringLiteral("🧾"), kv::t(QStringLiteral("invoiceSettings")),
                                   kv::t(QStringLiteral("invoiceSettingsDesc")),
                                   {numbers, notes, logo, units, _designPicker(), header, terms, tax, decimals}, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(part);

    // The dialog sits behind a function member, which _pickBanner() tests before calling. An empty
    // path from it is taken as nothing chosen.
    m_chooseFile = [this] {
        return pickFileToOpen(
            this, kv::t(QStringLiteral("chooseImage")),
            imageFileFilter({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")}),
            PickedKind::image);
    };
    // Connected only after the controls are built, since refresh() touches most of them.
    connect(m_state, &InvoiceTabState::changed, this, &_InvoiceTab::refresh);
    connect(m_state, &InvoiceTabState::bannerSaved, this, [] { AppNotify::success(kv::t(QStringLiteral("invoiceBannerSaved"))); });
    connect(m_state, &InvoiceTabState::bannerRemoved, this, [] { AppNotify::success(kv::t(QStringLiteral("invoiceBannerRemoved"))); });
    connect(m_state, &InvoiceTabState::imageRefused, this, [](const QString& key) { AppNotify::error(kv::t(key)); });
    connect(m_state, &InvoiceTabState::writeFailed, this, [](const QString& error) {
        AppNotify::error(kv::t(QStringLiteral("errorSaving"), {{QStringLiteral("error"), AppNotify::withoutExceptionPrefix(error)}}));
    });
    // Loading the settings happened before the connection above, so the starting values need this
    // direct call to reach hints, cards and banner.
    refresh();
}

QWidget* _InvoiceTab::_designPicker()
{
    auto* cards = new QWidget;
    auto* wrap = new WrapLayout(cards, 12);
    wrap->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* value;
        const char* label;
    } designs[] = {{"modern", "invoiceDesignModern"}, {"classic", "invoiceDesignClassic"}, {"detailed", "invoiceDesignDetailed"}};
    for (const auto& design : designs) {
        const QString value = QLatin1String(design.value);
        const QString key = QLatin1String(design.label);
        // The card starts out selected if it matches the stored design. Later changes arrive
        // through refresh(), which compares every card with a4Design, so choosing "classic" also
        // clears "modern".
        auto* card = new _DesignPreviewCard(value, kv::t(key), kv::t(key + QStringLiteral("Desc")), m_state->fields().a4Design == value,
                                            [this, value] {
                                                m_state->edit([&](InvoiceTabState::Fields& fields) { fields.a4Design = value; });
                                            },
                                            cards);
        wrap->addWidget(card);
        // The layout and parent look after the card; this list only lets refresh() reach it.
        m_designCards.append(card);
    }
    return group(new _GroupLabel(kv::t(QStringLiteral("invoiceA4Design")), kv::t(QStringLiteral("invoiceA4DesignDesc"))), {cards}, 10);
}

QWidget* _InvoiceTab::_bannerField()
{
    const ThemeColors theme = ThemeColors::of(this);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* description = new QLabel(kv::t(QStringLiteral("invoiceBannerDesc")), holder);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.muted.name()));
    column->addWidget(description);
    // The box and the button below share _pickBanner(), so the same checks hold for both ways of
    // choosing.
    m_bannerBox = new BannerBox([this] { _pickBanner(); }, holder);
    column->addWidget(m_bannerBox);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* choose = new QPushButton(cloudUploadIcon(QColor::fromRgba(accentColor)), kv::t(QStringLiteral("chooseImage")), holder);
    choose->setObjectName(QStringLiteral("chooseBannerButton"));
    choose->setCursor(Qt::PointingHandCursor);
    choose->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: transparent; color: @accent; border: 1px solid @accent; border-radius: 4px; padding: 5px 12px; }")));
    connect(choose, &QPushButton::clicked, this, [this] { _pickBanner(); });
    buttons->addWidget(choose);
    m_removeButton = new QPushButton(binIcon(theme.danger), kv::t(QStringLiteral("remove")), holder);
    m_removeButton->setObjectName(QStringLiteral("removeBannerButton"));
    m_removeButton->setCursor(Qt::PointingHandCursor);
    // One arg() call fills both places marked %1, the text and the border.
    m_removeButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 4px; padding: 5px 12px; }")
                                      .arg(theme.danger.name()));
    connect(m_removeButton, &QPushButton::clicked, this, [this] { _removeBanner(); });
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    column->addLayout(buttons);
    auto* field = new _Field(kv::t(QStringLiteral("invoiceBanner")), holder);
    field->setObjectName(QStringLiteral("bannerArea"));
    // The whole field is returned and kept as m_bannerArea, so hiding it takes the label,
    // description, box and buttons with it.
    return field;
}

void _InvoiceTab::_pickBanner()
{
    // Tested before the dialog opens, so a click while an image is still being taken does nothing
    // and the user is not asked for a file in vain.
    if (m_state->isTakingImage() || !m_chooseFile)
        return;
    const QString path = m_chooseFile();
    if (!path.isEmpty())
        m_state->pickBanner(path);
}

// Brings m_bannerPicture in line with the stored text. refresh() calls this every time, and the
// callback below calls refresh(), so the comparison with m_decodedBanner is what ends the circle
// and spares a new decode at every keystroke in another field.
void _InvoiceTab::decodeBanner()
{
    // No banner and an empty text are treated alike from here on.
    const QString text = m_state->fields().bannerImage.value_or(QString());
    if (text == m_decodedBanner)
        return;
    // Noted before the decode starts, not after. Refreshes that come in meanwhile then return
    // early, and the callback can tell whether its result is still wanted.
    m_decodedBanner = text;
    if (text.isEmpty()) {
        // Clearing needs no further refresh(), because the caller reads the picture only after
        // this method returns.
        m_bannerPicture = QImage();
        m_bannerUnreadable = false;
        return;
    }
    // Off the interface thread; the picture on screen stays until the new one is there.
    QPointer<_InvoiceTab> alive(this);
    // The work function captures a copy of the text and nothing of the tab, as widgets must not be
    // used off the interface thread.
    runOffThread(
        this, [text] { return bounded_image::decodeStored(text); },
        [alive, text](std::optional<bounded_image::Decoded> decoded, std::exception_ptr) {
            // Drops a late result. If banner A is replaced by B while A is decoding,
            // m_decodedBanner already holds B's text, so A's picture is ignored when it arrives.
            // The tab may also be gone by then, which the QPointer shows as null.
            if (!alive || alive->m_decodedBanner != text)
                return;
            // An empty result counts as a failure like a refused image, and is logged with the
            // unreadable reason because it carries none itself.
            const bool ok = decoded && decoded->ok();
            if (!ok)
                logWarning("Settings", QStringLiteral("left out the stored banner: ") + bounded_image::refusalKey(decoded ? decoded->refusal : bounded_image::Refusal::unreadable));
            alive->m_bannerPicture = ok ? decoded->image : QImage();
            // m_decodedBanner keeps the failed text, so the same banner is not decoded again until
            // the stored text changes.
            alive->m_bannerUnreadable = !ok;
            alive->refresh();
        });
}

void _InvoiceTab::refresh()
{
    const InvoiceTabState::Fields& f = m_state->fields();
    // Has to come before the picture is read below: with the banner removed, it clears the picture
    // and the unreadable mark in this same pass.
    decodeBanner();
    showHint(m_startHint, m_state->startNoHint());
    showHint(m_dueHint, m_state->dueDaysHint());
    for (_OptionCard* card : m_unitCards)
        card->setGroupValue(f.unitColumns);
    for (_OptionCard* card : m_headerCards)
        card->setGroupValue(f.headerMode);
    // The cards get the picture only when the state wants it previewed; a null image makes them
    // draw the design without a banner. During a decode this is still the previous picture.
    const QImage previewBanner = m_state->previewBanner() ? m_bannerPicture : QImage();
    for (_DesignPreviewCard* card : m_designCards) {
        card->setSelected(card->value() == f.a4Design);
        card->setBanner(previewBanner);
    }
    m_bannerArea->setVisible(m_state->bannerAreaShown());
    m_bannerWarning->setVisible(m_state->bannerMissing());
    // Depends on a banner being stored, not on its being readable, so one that failed to decode
    // can still be removed.
    m_removeButton->setVisible(f.bannerImage.has_value());
    // The cast is unchecked and relies on _bannerField() creating a BannerBox for this member.
    // Without a picture the box shows the invalid-image text after a failed decode, and the
    // picture mark when there is no banner or the first decode is still running.
    static_cast<BannerBox*>(m_bannerBox)->setPicture(f.bannerImage ? m_bannerPicture : QImage(),
                                                     m_bannerUnreadable ? kv::t(QStringLiteral("invalidImage")) : QStringLiteral("🖼"));
}
