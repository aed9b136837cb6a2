/*
 * Builds the business details page and ties its inputs to a BusinessTabState. Typed text and
 * country choices flow into the state, whose changed signal runs refresh to update the logo, the
 * remove button, the pickers and the phone placeholders. The outer section places the form under
 * an edit lock and adds the save bar when settings may be edited. Its save asks for the right
 * again, marks itself busy and hands over to the form's validated save, whose callback ends the
 * busy state. Refusals, failed writes and successes are shown as notifications.
 */
#include "features/settings/company_section.h"

#include "base/localization/translate.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_responsive_row.h"
#include "print/bounded_image.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/country_code_picker.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 90-pixel square of the logo, or an add-picture mark; a click picks.
class LogoBox : public QLabel {
public:
    LogoBox(std::function<void()> onTap, QWidget* parent)
        : QLabel(parent)
        , m_onTap(std::move(onTap))
    {
        // The stylesheet below selects by this name, so the two must match.
        setObjectName(QStringLiteral("logoBox"));
        setFixedSize(90, 90);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
        const ThemeColors theme = ThemeColors::of(this);
        setStyleSheet(QStringLiteral("#logoBox { border: 1px solid %1; border-radius: 6px; color: %2; font-size: 22px; }")
                          .arg(theme.border.name(), theme.muted.name()));
    }
    void setLogo(const QString& base64)
    {
        // A null m_picture is what marks the box as empty: it brings back the text mark and makes
        // paintEvent stop after the base drawing.
        m_picture = base64.isEmpty() ? QImage() : bounded_image::decodeStored(base64).image;
        setText(m_picture.isNull() ? QStringLiteral("🖼") : QString());
        // When one logo replaces another the label text stays empty both times, so the repaint has
        // to be asked for.
        update();
    }
    bool showsLogo() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The label draws its border and text first, and the picture then goes on top.
        QLabel::paintEvent(event);
        if (m_picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Leaves 4 pixels free on each side, so 82 by 82 remain of the 90. A picture of 800 by 400
        // is scaled to 82 by 41 and centred, which puts its top edge at 45 - 20.5 = 24.5.
        const QRectF inside = QRectF(rect()).adjusted(4, 4, -4, -4);
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(inside.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(inside.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_picture);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The button is read before the base handler runs, and the tap comes last because it can
        // open a file dialog; nothing uses the event after that.
        const bool tapped = event->button() == Qt::LeftButton;
        QLabel::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_onTap);
    }

private:
    std::function<void()> m_onTap;
    QImage m_picture;
};

CountryPickerColors pickerColors(const QWidget* widget)
{
    const ThemeColors theme = ThemeColors::of(widget);
    // The values are given by position, so they must follow the field order of
    // CountryPickerColors.
    return {theme.text, theme.muted, theme.border, theme.surface, QColor::fromRgba(accentColor)};
}

} // namespace

_BusinessTab::_BusinessTab(const SettingsEnvironment& env, const GetSetting& get, const SaveSetting& saveSetting, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("businessTab"));
    const PermissionState* rights = env.permissions;
    // The guard holds just the pointer taken from env, so the permissions object must outlive the
    // state. It is asked at each logo change and not once at the start.
    m_state = new BusinessTabState(get, saveSetting, [rights] { return guardSettingsEdit(rights); }, this);
    // The input callbacks below capture this pointer. The state is a child of this widget, so it
    // stays valid while the form is in use.
    BusinessTabState* state = m_state;
    const ThemeColors theme = ThemeColors::of(this);

    // 1. The logo.
    auto* logoRow = new QWidget;
    auto* row = new QHBoxLayout(logoRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_logoBox = new LogoBox([this] { pickLogo(); }, logoRow);
    row->addWidget(m_logoBox);
    auto* actions = new QVBoxLayout;
    auto* upload = new QPushButton(kv::t(QStringLiteral("uploadLogo")), logoRow);
    upload->setObjectName(QStringLiteral("uploadLogoButton"));
    upload->setCursor(Qt::PointingHandCursor);
    upload->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: transparent; color: @accent; border: 1px solid @accent; border-radius: 4px; padding: 5px 12px; }")));
    connect(upload, &QPushButton::clicked, this, [this] { pickLogo(); });
    m_removeLogo = new QPushButton(kv::t(QStringLiteral("removeLogo")), logoRow);
    m_removeLogo->setObjectName(QStringLiteral("removeLogoButton"));
    m_removeLogo->setFlat(true);
    m_removeLogo->setCursor(Qt::PointingHandCursor);
    m_removeLogo->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; text-decoration: underline; }").arg(theme.danger.name()));
    // No check is needed here, since removeLogo asks the guard itself before it changes anything.
    connect(m_removeLogo, &QPushButton::clicked, this, [this] { m_state->removeLogo(); });
    auto* hint = new QLabel(kv::t(QStringLiteral("logoHint")), logoRow);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(upload);
    buttons->addWidget(m_removeLogo);
    buttons->addStretch();
    actions->addLayout(buttons);
    actions->addWidget(hint);
    actions->addStretch();
    row->addLayout(actions, 1);
    auto* logo = new _Field(kv::t(QStringLiteral("businessLogo")), logoRow);

    // Makes an input bound to one draft position: 0 and 1 for the names, 4 for the e-mail.
    // Positions 2 and 3 are not bound this way because saving builds them from country and number,
    // and the address at 5 has its own text area.
    const auto text = [state](int index, const QString& hint, InpKeyboard keyboard, const QString& name) {
        auto* input = new _Inp(state->draft()[index], hint, keyboard, [state, index](const QString& t) { state->setDraft(index, t); });
        input->setObjectName(name);
        return input;
    };
    // Also remembers the row in m_pairs, which is how pairs() gives out the names row and the
    // phones row.
    const auto pair = [this](QWidget* first, QWidget* second) {
        auto* both = new SettingsResponsiveRow(600, 16, 16, {first, second});
        m_pairs.append(both);
        return both;
    };
    auto* names = pair(new _Field(kv::t(QStringLiteral("businessNameEn")), text(0, kv::t(QStringLiteral("myBusinessHint"), QStringLiteral("My Business")), InpKeyboard::text, QStringLiteral("nameEnInput"))),
                       new _Field(kv::t(QStringLiteral("businessNamePs")),
                                  text(1, QString::fromUtf8("د سوداګرۍ نوم"), InpKeyboard::text, QStringLiteral("namePsInput"))));

    QList<QWidget*> phoneFields;
    // The index 0 or 1 selects the number in the state, while the object names count from 1.
    // Picker and input are appended in the same pass, so one index finds both in refresh.
    for (int which = 0; which < 2; ++which) {
        auto* holder = new QWidget;
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* picker = new CountryCodePicker(
            m_state->phoneCountry(which), [state, which](const PhoneCountry& country) { state->setPhoneCountry(which, country); },
            pickerColors(this), holder);
        picker->setObjectName(QStringLiteral("phoneCountry%1").arg(which + 1));
        m_pickers.append(picker);
        line->addWidget(picker);
        auto* number = new _Inp(m_state->phoneNational(which), m_state->phoneCountry(which).example, InpKeyboard::phone,
                                [state, which](const QString& t) { state->setPhoneNational(which, t); }, true, holder);
        number->setObjectName(QStringLiteral("phoneNumber%1").arg(which + 1));
        m_numbers.append(number);
        line->addWidget(number, 1);
        phoneFields.append(new _Field(kv::t(which == 0 ? QStringLiteral("phone") : QStringLiteral("phone2")), holder));
    }
    auto* phones = pair(phoneFields[0], phoneFields[1]);
    auto* email = new _Field(kv::t(QStringLiteral("email")), text(4, QStringLiteral("info@example.com"), InpKeyboard::email, QStringLiteral("emailInput")));
    auto* address = new _Field(kv::t(QStringLiteral("address")),
                               new _TextArea(m_state->draft()[5], kv::t(QStringLiteral("businessAddressHint")) + QStringLiteral("..."), [state](const QString& t) { state->setDraft(5, t); }));

    auto* part = new _SettingsPart(QStringLiteral("🏢"), kv::t(QStringLiteral("companytDetails")), kv::t(QStringLiteral("companyDetailsDesc")),
                                   {logo, names, phones, email, address}, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(part);

    // The default way to ask for a file. setFileChooser can replace it, and an empty path from
    // either means that nothing was chosen.
    m_chooseFile = [this] {
        return pickFileToOpen(this, kv::t(QStringLiteral("uploadLogo")),
                              imageFileFilter({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                               QStringLiteral("webp"), QStringLiteral("gif")}),
                              PickedKind::image);
    };
    connect(m_state, &BusinessTabState::changed, this, &_BusinessTab::refresh);
    connect(m_state, &BusinessTabState::logoSaved, this, [] { AppNotify::success(kv::t(QStringLiteral("logoSaved"))); });
    connect(m_state, &BusinessTabState::logoRemoved, this, [] { AppNotify::success(kv::t(QStringLiteral("logoRemoved"))); });
    // This signal carries a translation key, whereas phoneRefused below carries finished text that
    // must not be translated again.
    connect(m_state, &BusinessTabState::imageRefused, this, [](const QString& key) { AppNotify::error(kv::t(key)); });
    connect(m_state, &BusinessTabState::phoneRefused, this, [](const QString& message) { AppNotify::error(message); });
    connect(m_state, &BusinessTabState::writeFailed, this, [](const QString& error) {
        AppNotify::error(kv::t(QStringLiteral("errorSaving"), {{QStringLiteral("error"), AppNotify::withoutExceptionPrefix(error)}}));
    });
    // The state loaded its values in its constructor, before the connections above existed, so the
    // first display is done by hand.
    refresh();
}

void _BusinessTab::pickLogo()
{
    // Tested before the dialog opens, so the user is not asked for a file that the state would
    // ignore while it is still taking another.
    if (m_state->isTakingImage() || !m_chooseFile)
        return;
    const QString path = m_chooseFile();
    if (!path.isEmpty())
        m_state->pickLogo(path);
}

// Runs after every changed signal, and setDraft sends one for each edit it is given. It therefore
// leaves the typed texts alone; writing them back would disturb the user's typing.
void _BusinessTab::refresh()
{
    // LogoBox is known in this file alone and the header sees a QLabel. The cast holds because the
    // constructor puts nothing else into m_logoBox.
    static_cast<LogoBox*>(m_logoBox)->setLogo(m_state->logo().value_or(QString()));
    m_removeLogo->setVisible(m_state->logo().has_value());
    for (int which = 0; which < m_pickers.size(); ++which) {
        m_pickers[which]->setSelected(m_state->phoneCountry(which));
        // The example number belongs to the country, so it has to change along with the picker.
        m_numbers[which]->edit()->setPlaceholderText(m_state->phoneCountry(which).example);
    }
}

_CompanySection::_CompanySection(SettingsEnvironment env, GetSetting get, GetSettingBool, SaveSetting saveSetting, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("companySection"));
    const ThemeColors theme = ThemeColors::of(this);
    // Read once, when the section is built. The lock and the save bar follow this value, while
    // save() asks for the right anew.
    const bool canEdit = settingsEditable(m_env.permissions);
    m_form = new _BusinessTab(m_env, get, saveSetting);
    const SectionPage scroll = sectionScrollPage(this);
    scroll.column->addWidget(new _EditLock(canEdit, m_form, scroll.page));
    scroll.column->addStretch();
    // Without the right there is no bar and m_save stays null, which is why save() tests it before
    // each use.
    if (canEdit) {
        auto* footer = new QWidget(this);
        footer->setObjectName(QStringLiteral("companyFooter"));
        footer->setAttribute(Qt::WA_StyledBackground);
        footer->setStyleSheet(QStringLiteral("#companyFooter { background: %1; border-top: 1px solid %2; }").arg(theme.surface.name(), theme.border.name()));
        auto* bar = new QHBoxLayout(footer);
        bar->setContentsMargins(16, 10, 16, 10);
        bar->addStretch();
        m_save = new _SaveBtn(false, [this] { save(); }, kv::t(QStringLiteral("saveChanges")), footer);
        bar->addWidget(m_save);
        scroll.outer->addWidget(footer);
    }
}

void _CompanySection::save()
{
    if (m_busy)
        return;
    if (!guardSettingsEdit(m_env.permissions))
        return;
    // Must be set before the form is called: a refused telephone number calls finish at once, and
    // setting the flag afterwards would leave the section busy.
    m_busy = true;
    if (m_save)
        m_save->setBusy(true);
    // The writes may end after the user has left the page, so finish looks whether the section
    // still exists.
    QPointer<_CompanySection> alive(this);
    const auto finish = [alive](bool saved) {
        if (!alive)
            return;
        alive->m_busy = false;
        if (alive->m_save)
            alive->m_save->setBusy(false);
        // A false shows nothing here, because refused numbers and failed writes are announced
        // through the form's own signals.
        if (saved)
            AppNotify::success(kv::t(QStringLiteral("businessInfoSaved")));
    };
    if (!m_form) {
        finish(true);
        return;
    }
    m_form->saveValidated(finish);
}
