/*
 * Lays out the wrapped content and covers it with a dark barrier and a card for as long as m_state
 * reports itself gated. The live query's answers, typing, a picked country and a save each change
 * m_state first and then call render, which copies that state into the widgets. refresh picks the
 * database and watchFor ties one live query to it; save writes to that same watched database. A
 * written number therefore comes back through the query, and that answer is what moves the state
 * on.
 */
#include "ui/widgets/business_phone_gate.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "platform/business_files/business_phone.h"
#include "session/app_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/country_code_picker.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Black at 54 %, taking every click so nothing below can be used.
class GateBarrier : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An alpha of 138 out of 255 gives the 54 %.
        painter.fillRect(rect(), QColor(0, 0, 0, 138));
    }
    // Qt hands an ignored mouse event on to the parent widget, so each handler accepts its event
    // to end it at the barrier.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

std::shared_ptr<AppDatabase> openDatabase()
{
    // Having no open business is an ordinary state here, so this one exception becomes a null
    // pointer, which watchFor and save both handle. Other exceptions pass through to the caller.
    try {
        return dbProvider().get();
    } catch (const NoActiveDatabaseError&) {
        return nullptr;
    }
}

} // namespace

BusinessPhoneGate::BusinessPhoneGate(QWidget* child, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_hooks(std::move(hooks))
{
    // Both hooks are called later without a test for emptiness, database as early as the refresh
    // at the end of this constructor, so the defaults must be in place first. schedulePush may
    // stay empty and is tested where it is used.
    if (!m_hooks.database)
        m_hooks.database = openDatabase;
    if (!m_hooks.signedIn)
        m_hooks.signedIn = applicationSignIn();
    setObjectName(QStringLiteral("businessPhoneGate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child)
        layout->addWidget(m_child);

    // The barrier stays out of the layout, so it can lie over the child instead of taking a place
    // beside it. The price is that render has to set its geometry by hand.
    m_barrier = new GateBarrier(this);
    m_barrier->setObjectName(QStringLiteral("business-phone-gate-barrier"));
    buildCard();
    // Without an explicit hide Qt would show the barrier together with the gate, and render leaves
    // a hidden barrier alone while the state is not gated.
    m_barrier->hide();
    refresh();
}

BusinessPhoneGate::~BusinessPhoneGate()
{
    // The query's callbacks hold a bare this, so it is cancelled before the members they use go
    // away.
    if (m_query)
        m_query->cancel();
}

void BusinessPhoneGate::refresh()
{
    watchFor(m_hooks.database());
    // Needed even when watchFor returns early for an unchanged database, because the constructor
    // relies on refresh for the first filling of the widgets.
    render();
}

void BusinessPhoneGate::watchFor(const std::shared_ptr<AppDatabase>& db)
{
    // The same database keeps its running query and its answer. Null compared with null also ends
    // here, so a gate built with no open business starts no query.
    if (db == m_watched)
        return;
    if (m_query)
        m_query->cancel();
    m_query.reset();
    m_watched = db;
    // The former database's answer must not count for the new one, so it is dropped before the new
    // query starts, and also when there is no new database.
    m_state.forgetAnswer();
    if (!db)
        return;
    m_query = watchBusinessPhone(
        *db,
        [this](const std::optional<PosSetting>& row) {
            // A missing row and a row without a value reach the state alike, as no value.
            m_state.setPhoneValue(row ? row->settingValue : std::nullopt);
            // The number itself never goes to the log.
            logDebug("BusinessPhoneGate",
                     QStringLiteral("row=%1 value=%2 gated=%3")
                         .arg(row ? row->id : QStringLiteral("null"),
                              phoneIsOnFile(row) ? QStringLiteral("set") : QStringLiteral("null"),
                              m_state.gated() ? QStringLiteral("true") : QStringLiteral("false")));
            render();
        },
        [this](std::exception_ptr) {
            m_state.setQueryFailed();
            logDebug("BusinessPhoneGate", QStringLiteral("row=null value=null state=error gated=true"));
            render();
        });
}

// Runs once, from the constructor, and must come before the first render, which uses the picker,
// field, error label, button and spinner without null tests. Everything hangs under m_barrier, so
// hiding the barrier hides the card too.
void BusinessPhoneGate::buildCard()
{
    const ThemeColors colors = ThemeColors::of(this);
    m_card = new QFrame(m_barrier);
    m_card->setObjectName(QStringLiteral("phoneGateCard"));
    m_card->setMaximumWidth(440);
    m_card->setAutoFillBackground(true);
    m_card->setStyleSheet(QStringLiteral("QFrame#phoneGateCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                              .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);

    auto* badge = new QLabel(QStringLiteral("☎"), m_card);
    badge->setAlignment(Qt::AlignCenter);
    // The style's radius of 24 is half of this size, which makes the badge a circle.
    badge->setFixedSize(48, 48);
    badge->setStyleSheet(themedSheet(
        QStringLiteral("background: rgba(16,185,129,40); color: @accent; border-radius: 24px; font-size: @fontDisplay;")));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto* title = new QLabel(kv::t(QStringLiteral("phoneGateTitle"), QStringLiteral("Add your business phone")), m_card);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: 700; color: %1;")).arg(colors.text.name()));
    column->addWidget(title);

    auto* body = new QLabel(kv::t(QStringLiteral("phoneGateBody"),
                                  QStringLiteral("It prints on every invoice and receipt, and it is how customers reach you. "
                                                 "Add it once to continue.")),
                            m_card);
    body->setObjectName(QStringLiteral("body"));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    body->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    column->addWidget(body);

    auto* label = new QLabel(kv::t(QStringLiteral("phoneNumber"), QStringLiteral("Phone Number")), m_card);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colors.text.name()));
    column->addWidget(label);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    // A pick goes to the state, and render hands it back through setSelected; the picker does not
    // keep the choice by itself.
    m_picker = new CountryCodePicker(
        m_state.country(),
        [this](const PhoneCountry& country) {
            m_state.chooseCountry(country);
            render();
        },
        {colors.text, colors.muted, colors.border, colors.surface, QColor::fromRgba(accentColor)}, m_card);
    row->addWidget(m_picker);
    m_field = new QLineEdit(m_card);
    m_field->setObjectName(QStringLiteral("phoneField"));
    // Only a hint to input methods such as on-screen keyboards. It filters nothing, so other
    // characters can still arrive in the state.
    m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    row->addWidget(m_field, 1);
    column->addLayout(row);

    m_error = new QLabel(m_card);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(colors.danger.name()));
    column->addWidget(m_error);

    m_save = new QPushButton(kv::t(QStringLiteral("save"), QStringLiteral("Save")), m_card);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setMinimumHeight(40);
    auto* inside = new QHBoxLayout(m_save);
    m_spinner = new QProgressBar(m_save);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    // An empty range makes QProgressBar show a busy animation instead of a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(60, 6);
    inside->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(m_save);

    // textEdited fires for the user's edits but not for setText, so the setText in render does not
    // come back here.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setText(text);
        render();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &BusinessPhoneGate::save);
    connect(m_save, &QPushButton::clicked, this, &BusinessPhoneGate::save);
}

void BusinessPhoneGate::save()
{
    // Without a number from beginSave nothing is written, but render comes before that test so
    // that the card already shows what the state now says.
    const std::optional<QString> e164 = m_state.beginSave();
    render();
    if (!e164)
        return;
    QPointer<BusinessPhoneGate> self(this);
    try {
        // Thrown rather than returned: a plain return would skip saveFailed and leave the user
        // without a message.
        if (!m_watched)
            throw NoActiveDatabaseError();
        const std::optional<SignedIn> writer = m_hooks.signedIn();
        if (!writer)
            throw NotSignedInError();
        saveBusinessPhone(*m_watched, *e164, writer->tenantId());
        // Reached only when the write did not throw. Success changes nothing in m_state here; the
        // live query's callback does that when it delivers the written row.
        if (m_hooks.schedulePush)
            m_hooks.schedulePush();
        if (self)
            AppNotify::success(kv::t(QStringLiteral("saved"), QStringLiteral("saved")));
    } catch (const std::exception& error) {
        // The QPointer is null once the gate is destroyed, and then neither the state nor the
        // widgets may be touched.
        if (!self)
            return;
        m_state.saveFailed();
        render();
        AppNotify::error(exceptionText(error));
    }
}

// Can be called at any time and repeatedly, since it reads the state and changes none of it.
// Resizing and showing call it too, because the barrier and card are placed by hand.
void BusinessPhoneGate::render()
{
    const bool saving = m_state.saving();
    m_picker->setSelected(m_state.country());
    m_picker->setPickerEnabled(!saving);
    m_field->setPlaceholderText(m_state.hint());
    m_field->setEnabled(!saving);
    // setText moves the cursor to the end, so an equal text is left alone; otherwise typing in the
    // middle of the number would make the cursor jump at each key.
    if (m_field->text() != m_state.text())
        m_field->setText(m_state.text());
    m_error->setText(m_state.errorText());
    m_error->setVisible(m_state.errorKey().has_value());
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QString() : kv::t(QStringLiteral("save"), QStringLiteral("Save")));
    m_spinner->setVisible(saving);

    const bool gated = m_state.gated();
    // Skips only a barrier that is already hidden and should stay so; while gated, each render
    // places it again. isHidden tells the barrier's own flag, whereas isVisible would also be
    // false while a parent is hidden.
    if (gated != !m_barrier->isHidden() || gated) {
        m_barrier->setGeometry(rect());
        m_barrier->setVisible(gated);
        if (gated) {
            m_barrier->raise();
            m_card->adjustSize();
            // Leaves 16 pixels at each side up to the card's limit: a barrier 400 wide gives a
            // card of 368 at x 16, one 1000 wide gives 440 at x 280. The lower bound keeps a very
            // narrow gate from yielding a negative width.
            const int width = std::min(440, std::max(0, m_barrier->width() - 32));
            // heightForWidth gives -1 when the layout's height does not depend on its width; the
            // size hint serves then.
            const int height = m_card->heightForWidth(width) > 0 ? m_card->heightForWidth(width) : m_card->sizeHint().height();
            m_card->setGeometry((m_barrier->width() - width) / 2, (m_barrier->height() - height) / 2, width, height);
            if (isVisible() && !m_field->hasFocus() && !saving)
                m_field->setFocus();
        }
    }
}

void BusinessPhoneGate::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    render();
}

void BusinessPhoneGate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor's render ran before the gate was visible and so could not give the field
    // focus; this one can.
    render();
}
