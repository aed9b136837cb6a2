/*
 * Builds two settings pages, one for the sync state and one for the about texts, from small label,
 * paragraph and row helpers. The sync page takes its changing parts from the SyncStateHolder:
 * follow() runs once at the end of construction and again on each stateChanged(). The about page
 * lays out one language's document at construction, and afterwards only its margins and font sizes
 * change, when followWidth() sees the window cross the compact limit. Both pages reach the
 * application through the callbacks in SettingsEnvironment, some of which may be unset.
 */
#include "features/settings/activities_about_sections.h"

#include "base/localization/translate.h"
#include "features/settings/about_section_state.h"
#include "features/settings/activities_section_state.h"
#include "features/settings/settings_controls.h"
#include "platform/sync/sync_state.h"
#include "platform/updates/update_providers.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_logo_mark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

QColor accent()
{
    return QColor::fromRgba(accentColor);
}

// A style sheet reads a pixel size as a whole number and drops "13.5px" altogether; a half
// pixel is given in points instead (a pixel is three quarters of a point).
QString fontSize(double pixels)
{
    // 13 gives "font-size: 13px;" and 13.5 gives "font-size: 10.125pt;", as 13.5 * 0.75 = 10.125.
    if (pixels == std::floor(pixels))
        return QStringLiteral("font-size: %1px;").arg(int(pixels));
    return QStringLiteral("font-size: %1pt;").arg(pixels * 0.75);
}

QString textStyle(const QColor& colour, double pixels, int weight)
{
    // Colour, size and weight are written together because setStyleSheet() replaces the whole
    // sheet: a later change of size alone must repeat the other two.
    return QStringLiteral("color: %1; %2 font-weight: %3;").arg(colour.name(), fontSize(pixels)).arg(weight);
}

QLabel* label(const QString& text, QWidget* parent, const QColor& colour, double pixels = 13, int weight = 400)
{
    auto* out = new QLabel(text, parent);
    out->setWordWrap(true);
    out->setStyleSheet(textStyle(colour, pixels, weight));
    return out;
}

// A paragraph whose "**" runs are bold in the accent green.
QLabel* paragraph(const QString& text, QWidget* parent, const ThemeColors& theme)
{
    QString html;
    for (const AboutSpan& span : _aboutBoldSpans(text)) {
        // Escaping comes first; done after the replacement it would turn the inserted "<br>" into
        // visible text.
        const QString escaped = span.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // Both values go into one arg() call, which fills the places in a single pass, so a "%1"
        // or "%2" inside the text stays as written.
        html += span.bold ? QStringLiteral("<b style=\"color:%1\">%2</b>").arg(accent().name(), escaped) : escaped;
    }
    auto* out = new QLabel(parent);
    out->setObjectName(QStringLiteral("aboutParagraph"));
    out->setTextFormat(Qt::RichText);
    out->setWordWrap(true);
    out->setText(QStringLiteral("<div style=\"line-height:165%\">%1</div>").arg(html));
    out->setStyleSheet(QStringLiteral("color: %1; %2 margin-bottom: 10px;").arg(theme.text.name(), fontSize(13.5)));
    return out;
}

} // namespace

// A block's heading: the accent bar, then the text, whose size follows the page's width.
class _AboutHeading : public QWidget {
public:
    _AboutHeading(const QString& text, double pixels, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("aboutHeading"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 8, 0, 4);
        line->setSpacing(8);
        auto* bar = new QWidget(this);
        bar->setFixedSize(4, 18);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(themedSheet(QStringLiteral("background: @accent; border-radius: 2px;")));
        line->addWidget(bar);
        m_text = label(text, this, ThemeColors::of(this).text, pixels, 800);
        m_text->setObjectName(QStringLiteral("aboutHeadingText"));
        line->addWidget(m_text, 1);
    }
    // Builds the sheet anew with the colour and weight the constructor used, so only the size
    // differs.
    void setPixels(double pixels) { m_text->setStyleSheet(textStyle(ThemeColors::of(this).text, pixels, 800)); }

private:
    QLabel* m_text = nullptr;
};

namespace {

class _AboutPill : public QLabel {
public:
    _AboutPill(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        // The selector in the sheet below names this object name; the two must change together.
        setObjectName(QStringLiteral("aboutPill"));
        const ThemeColors theme = ThemeColors::of(this);
        setStyleSheet(
            QStringLiteral("QLabel#aboutPill { background: %1; border: 1px solid %2; border-radius: 6px; padding: 5px 10px;"
                           " color: %3; font-size: 13px; font-weight: 600; }")
                .arg(theme.surfaceAlt.name(), theme.border.name(), theme.text.name()));
    }
};

// A button that looks like a link and holds its own copies of the address and the callback. The
// address is turned into a link on each click, not at construction, so one that gives no link is
// still shown as text.
class _AboutContactLink : public QPushButton {
public:
    _AboutContactLink(const QString& icon, const QString& address, std::function<bool(const QString&)> open, QWidget* parent)
        : QPushButton(icon + QStringLiteral("  ") + address, parent)
    {
        setObjectName(QStringLiteral("aboutContactLink"));
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        // Keeps the icon to the left of the address in right-to-left languages too.
        setLayoutDirection(Qt::LeftToRight);
        setStyleSheet(themedSheet(QStringLiteral(
            "QPushButton { color: @accent; background: transparent; border: none; padding: 2px 0; font-weight: 600; }")));
        // A link that does not parse or that nothing opens leaves the page as it is.
        connect(this, &QPushButton::clicked, this, [address, open] {
            const QString link = aboutLinkFor(address);
            if (link.isEmpty() || !open)
                return;
            // Qt does not support exceptions that leave a slot, so whatever the callback throws
            // has to end here. Its result is dropped on purpose.
            try {
                (void)open(link);
            } catch (...) {
            }
        });
    }
};

// Lays its children out in rows that wrap, a gap apart.
class WrapRow : public QWidget {
public:
    WrapRow(int gap, QWidget* parent)
        : QWidget(parent)
        , m_gap(gap)
    {
    }
    // Takes the child over but does not place it: positions are set in resizeEvent(). Children are
    // therefore added before the row is first shown; Qt would also leave a child added to a
    // visible row hidden until it is shown explicitly.
    void add(QWidget* child)
    {
        child->setParent(this);
        m_children.append(child);
        // Tells the surrounding layout that the size hints have changed.
        updateGeometry();
    }
    // Makes the column layout ask heightForWidth(), so the row gets more height when a narrow page
    // makes it wrap.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // 400 is only an assumed width for the hint; the real height follows from the width the layout
    // gives.
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    QSize minimumSizeHint() const override
    {
        // The row can shrink to its widest child but no further, as a single child is never broken
        // up.
        int widest = 0;
        for (QWidget* child : m_children)
            widest = std::max(widest, child->sizeHint().width());
        return {widest, heightForWidth(widest)};
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Walks the children once, filling each row from its start, and returns the total height.
    // Measuring and moving share this walk, so the height reported to the layout matches the
    // places the children get. With gap 10, width 220 and three children of 100 x 30, the second
    // ends at 210 and fits, the third would end at 320 and wraps to y = 40, and the height is 70.
    // Without children it is 0.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (QWidget* child : m_children) {
            const QSize size = child->sizeHint();
            // The x > 0 test lets a child wider than the row stay at the row's start; without it
            // an empty row would be left above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + m_gap;
                rowHeight = 0;
            }
            if (move)
                child->setGeometry(rtl ? width - x - size.width() : x, y, size.width(), size.height());
            x += size.width() + m_gap;
            rowHeight = std::max(rowHeight, size.height());
        }
        return y + rowHeight;
    }

    int m_gap;
    QList<QWidget*> m_children;
};

QWidget* infoRow(const QString& name, const QString& value, QWidget* parent, const ThemeColors& theme)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("infoRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 12, 0, 12);
    line->addWidget(label(name, row, theme.muted), 1);
    auto* shown = new QLabel(row);
    shown->setObjectName(QStringLiteral("infoValue"));
    shown->setStyleSheet(QStringLiteral("color: %1;").arg(theme.text.name()));
    // The text is cut to 420 pixels as measured in the label's own font, so a long value cannot
    // widen the page; the tooltip keeps the full value.
    shown->setText(shown->fontMetrics().elidedText(value, Qt::ElideRight, 420));
    shown->setToolTip(value);
    line->addWidget(shown);
    return row;
}

} // namespace

// env is moved into m_env, so m_holder and the body read m_env. That needs m_env to be declared
// before m_holder, as members are initialised in the order of declaration.
_ActivitiesSection::_ActivitiesSection(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_holder(m_env.syncState)
{
    setObjectName(QStringLiteral("activitiesSection"));
    const ThemeColors theme = ThemeColors::of(this);
    const SectionPage scroll = sectionScrollPage(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(kv::t(QStringLiteral("lastSync")), body, theme.muted, 12, 600));
    m_last = label(QString(), body, theme.text, 14, 600);
    m_last->setObjectName(QStringLiteral("lastSyncTime"));
    texts->addWidget(m_last);
    // The same words as the chip, the sidebar and the dashboard's card.
    m_status = label(QString(), body, theme.muted, 12);
    m_status->setObjectName(QStringLiteral("syncStatusText"));
    m_status->setWordWrap(true);
    texts->addWidget(m_status);
    row->addLayout(texts, 1);
    m_progress = new QProgressBar(body);
    // An empty range makes QProgressBar show a moving busy mark instead of a share done.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(18, 4);
    m_progress->setStyleSheet(themedSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                                         " QProgressBar::chunk { background: @accent; }")));
    row->addWidget(m_progress);
    m_button = new QPushButton(body);
    m_button->setObjectName(QStringLiteral("syncNowButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(36);
    // themedSheet() is applied before arg(), so the two colours are filled into a sheet whose
    // numbered places are still there.
    m_button->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: %1; border: none; border-radius: 4px;"
                                   " padding: 6px 16px; font-weight: 700; } QPushButton:disabled { background: %2; }"))
            .arg(QColor::fromRgba(onAccentColor).name(), accent().lighter(150).name()));
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_env.syncNow)
            m_env.syncNow();
    });
    row->addWidget(m_button);
    // The button exists only when the application can link; otherwise m_link stays null, which
    // follow() has to allow for.
    if (m_env.linkToCloud) {
        m_link = new QPushButton(kv::t(QStringLiteral("linkToCloud")), body);
        m_link->setObjectName(QStringLiteral("linkToCloudButton"));
        m_link->setCursor(Qt::PointingHandCursor);
        m_link->setMinimumHeight(36);
        // After the click returns: the link's answer redraws this page.
        connect(m_link, &QPushButton::clicked, this, [this] {
            // With this as the context object, a queued call still waiting when the section is
            // destroyed is dropped.
            QMetaObject::invokeMethod(
                this, [this] { m_env.linkToCloud(); }, Qt::QueuedConnection);
        });
        row->addWidget(m_link);
    }
    column->addLayout(row);
    m_notice = new QWidget(body);
    m_notice->setObjectName(QStringLiteral("pendingNotice"));
    m_notice->setAttribute(Qt::WA_StyledBackground);
    // The amber notice: pale fill, light border, dark amber text.
    const QColor ink = QColor::fromRgba(hue::amber700);
    // The selector by object name keeps border and fill on the box; a bare QWidget rule would also
    // reach the labels inside it.
    m_notice->setStyleSheet(
        themedSheet(QStringLiteral("QWidget#pendingNotice { background: @warningTint; border: 1px solid @amber400;"
                                   " border-radius: 4px; }")));
    auto* noticeLine = new QHBoxLayout(m_notice);
    noticeLine->setContentsMargins(10, 8, 10, 8);
    noticeLine->addWidget(label(QStringLiteral("🕒"), m_notice, ink));
    m_pending = label(QString(), m_notice, ink, 13, 600);
    m_pending->setObjectName(QStringLiteral("pendingText"));
    noticeLine->addWidget(m_pending, 1);
    column->addWidget(m_notice);
    scroll.column->addWidget(
        new _SectionCard(QStringLiteral("⟳"), theme.muted, kv::t(QStringLiteral("sync")), body, scroll.page));
    scroll.column->addStretch();
    // Without a holder nothing is followed, and the page stays on the default state drawn below.
    if (m_holder)
        connect(m_holder, &SyncStateHolder::stateChanged, this, &_ActivitiesSection::follow);
    // The signal reports later changes only, so the present state has to be drawn once by hand,
    // after all the widgets it touches exist.
    follow();
}

// Redraws everything that varies from a single copy of the state, so text, buttons and notice
// agree with each other. It keeps nothing from the last call and may run at any time after
// construction.
void _ActivitiesSection::follow()
{
    const SyncState state = m_holder ? m_holder->state() : SyncState{};
    m_last->setText(lastSyncText(state.lastSyncAt));
    m_status->setText(syncHeadline(state));
    if (m_link)
        m_link->setVisible(state.status == SyncStatus::unlinked);
    const bool running = state.status == SyncStatus::syncing;
    // The round arrow is left out while a sync runs, when the moving bar beside the button is
    // shown instead.
    m_button->setText((running ? QString() : QStringLiteral("⟳  ")) + kv::t(QStringLiteral("syncNow")));
    // Both the state and a set callback are needed, so the button is never enabled with nothing
    // behind it.
    m_button->setEnabled(syncNowEnabled(state) && m_env.syncNow);
    // The empty text in the other states clears a tooltip left from an unlinked one.
    m_button->setToolTip(state.status == SyncStatus::unlinked ? kv::t(QStringLiteral("notLinkedToCloud")) : QString());
    m_progress->setVisible(running);
    const QString pending = pendingSyncText(state.pendingCount);
    m_pending->setText(pending);
    // The whole amber box goes away with its text, instead of staying as an empty frame.
    m_notice->setVisible(!pending.isEmpty());
}

_AboutSection::_AboutSection(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutSection"));
    const ThemeColors theme = ThemeColors::of(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    // Lets the holder follow the viewport's width, which the wrapping paragraphs and rows depend
    // on.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    m_centre = new QHBoxLayout(holder);
    QHBoxLayout* centre = m_centre;
    auto* content = new QWidget(holder);
    content->setObjectName(QStringLiteral("aboutContent"));
    content->setMaximumWidth(880);
    centre->addStretch();
    // The content takes the width up to its maximum of 880, and the stretches on both sides share
    // the rest. With 1080 inside the margins, 100 is left on each side.
    centre->addWidget(content, 100);
    centre->addStretch();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* info = new QWidget;
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(0);
    // The version the build gives, as the business list's footer shows it.
    infoColumn->addWidget(infoRow(kv::t(QStringLiteral("appName")),
                                  kv::t(QStringLiteral("appVersion"), {{QStringLiteral("version"), appVersion()}}), info, theme));
    infoColumn->addWidget(settingsRule(info, theme.border));
    infoColumn->addWidget(infoRow(kv::t(QStringLiteral("tenantId")), aboutTenantText(env.tenant()), info, theme));
    column->addWidget(new _SectionCard(QStringLiteral("ⓘ"), theme.muted, kv::t(QStringLiteral("about")), info, content));

    // The language is read once, so a page already built keeps its texts when the language
    // changes.
    const QString code = env.languageCode ? env.languageCode() : QStringLiteral("en");
    // The reference points into data that lives as long as the program, so holding it here needs
    // no copy.
    const _AboutDoc& doc = aboutDocFor(code);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto* logo = new AppLogoMark(44, 10, content);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setFixedSize(44, 44);
    titleRow->addWidget(logo);
    m_title = label(doc.title, content, theme.text, 22, 800);
    m_title->setObjectName(QStringLiteral("aboutTitle"));
    titleRow->addWidget(m_title, 1);
    column->addSpacing(8);
    column->addLayout(titleRow);
    for (const QString& text : doc.paragraphs)
        column->addWidget(paragraph(text, content, theme));
    for (const _AboutBlock& block : doc.blocks) {
        auto* heading = new _AboutHeading(block.heading, 16.5, content);
        // Kept so that followWidth() can resize the headings; the pointers do not own them, the
        // content widget does.
        m_headings.append(heading);
        column->addWidget(heading);
        for (const QString& text : block.paragraphs)
            column->addWidget(paragraph(text, content, theme));
        // An empty row would have no height but would still add the column's spacing of 10.
        if (!block.pills.isEmpty()) {
            auto* pills = new WrapRow(10, content);
            pills->setObjectName(QStringLiteral("aboutPills"));
            for (const QString& pill : block.pills)
                pills->add(new _AboutPill(pill, pills));
            column->addWidget(pills);
        }
        for (const QString& text : block.after)
            column->addWidget(paragraph(text, content, theme));
    }
    column->addWidget(paragraph(doc.closing, content, theme));
    column->addWidget(settingsRule(content, theme.border));
    auto* links = new WrapRow(22, content);
    links->setObjectName(QStringLiteral("aboutLinks"));
    // The constructor does not store env, so each link is given its own copy of the callback.
    links->add(new _AboutContactLink(QStringLiteral("🌐"), aboutSiteAddress(), env.openLink, links));
    links->add(new _AboutContactLink(QStringLiteral("✉"), aboutMailAddress(), env.openLink, links));
    column->addWidget(links);
    column->addStretch();
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    m_compact = true; // so the first look below sets every size
    // Has to come last, as it uses m_centre, m_title and m_headings.
    followWidth();
}

void _AboutSection::followWidth()
{
    // The width of the whole window decides, not that of this page, so a side bar next to the page
    // does not shift the limit.
    const QWidget* top = window();
    // A window not yet laid out has no width to go by: it counts as wide.
    const bool compact = top && top->width() > 0 && top->width() < kAboutCompactBelow;
    // Styles are rebuilt only when the limit is crossed, not on each step while the user drags the
    // window's edge.
    if (compact == m_compact)
        return;
    m_compact = compact;
    const int margin = compact ? 16 : 24;
    m_centre->setContentsMargins(margin, margin, margin, margin);
    m_title->setStyleSheet(textStyle(ThemeColors::of(this).text, compact ? 19 : 22, 800));
    // std::as_const keeps the loop from detaching the list, which Qt would otherwise copy if it
    // were shared.
    for (_AboutHeading* heading : std::as_const(m_headings))
        heading->setPixels(compact ? 15.5 : 16.5);
}

void _AboutSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidth();
}

// Qt holds back resize events from hidden widgets, so the window may have changed while another
// page was in front; the width is looked at again here.
void _AboutSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followWidth();
}
