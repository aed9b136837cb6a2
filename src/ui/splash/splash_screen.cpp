/*
 * Draws the start-up splash: the logo, a card with a progress bar and step rows, and an error box.
 * setState() is the way in: it stores the steps and the error, and rebuild() derives the figures
 * through SplashProgress and writes texts and colours into the widgets. Resizes and palette
 * changes run the same rebuild(), so it must stay repeatable. Beside it an endless animation feeds
 * applyPulse(), which restyles the percent text and the running row's box from m_progress and
 * m_rows.
 */
#include "ui/splash/splash_screen.h"

#include "base/localization/translate.h"
#include "session/translation_cache.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

QColor accent(double opacity = 1.0)
{
    QColor colour = QColor::fromRgba(accentColor);
    colour.setAlphaF(float(opacity));
    return colour;
}

// For colours with an opacity: QColor::name() gives only red, green and blue, so a style sheet
// built with it would be opaque.
QString css(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF());
}

const QColor runningDot = QColor::fromRgba(hue::green500);

} // namespace

// The bar's filled part starts at the leading edge and moves to a new width over 400 ms.
class SplashProgressBar : public QWidget {
public:
    explicit SplashProgressBar(QWidget* parent)
        : QWidget(parent)
        , m_animation(new QVariantAnimation(this))
    {
        setFixedHeight(6);
        m_animation->setDuration(400);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_shown = value.toDouble();
            update();
        });
    }

    void setProgress(double target)
    {
        target = std::clamp(target, 0.0, 1.0);
        // rebuild() passes the same value on every resize, and this return keeps a running
        // animation from starting over. The 1 is added because qFuzzyCompare() compares relatively
        // and does not work against 0.
        if (qFuzzyCompare(target + 1, m_target + 1))
            return;
        m_target = target;
        m_animation->stop();
        // Starting from the painted value avoids a jump when a new target comes midway: at 0.4 on
        // the way to 0.5, a target of 0.75 runs on from 0.4.
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(target);
        m_animation->start();
    }

    double target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const ThemeColors colours = ThemeColors::of(this);
        painter.fillRect(rect(), colours.surfaceAlt);
        const int filled = int(width() * m_shown);
        if (filled <= 0)
            return;
        QRect part(0, 0, filled, height());
        // A QRect's right edge is its left plus width minus 1, so in a bar 400 wide a quarter fill
        // of 100 covers 300 to 399.
        if (layoutDirection() == Qt::RightToLeft)
            part.moveRight(width() - 1);
        QLinearGradient gradient(part.topLeft(), part.topRight());
        gradient.setColorAt(0, accent(0.7));
        gradient.setColorAt(1, accent());
        painter.fillRect(part, gradient);
    }

private:
    QVariantAnimation* m_animation;
    double m_target = 0;
    double m_shown = 0;
};

// Builds the parts that stay for the screen's life; the step rows are left to rebuild(), which is
// called last because it writes to the widgets made here.
SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area and its page must not paint a background, or they would cover the glow that
    // paintEvent() draws behind them.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    auto* column = new QWidget(page);
    column->setMaximumWidth(460);
    pageLayout->addStretch();
    pageLayout->addWidget(column, 1);
    pageLayout->addStretch();
    scroll->setWidget(page);

    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->addStretch();

    m_logo = new QLabel(QStringLiteral("Kestrovan"), column);
    m_logo->setObjectName(QStringLiteral("splashLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(m_logo);
    m_tagline = new QLabel(column);
    m_tagline->setObjectName(QStringLiteral("splashTagline"));
    m_tagline->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(m_tagline);
    columnLayout->addSpacing(24);

    m_card = new QFrame(column);
    m_card->setObjectName(QStringLiteral("splashCard"));
    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 60));
    m_card->setGraphicsEffect(shadow);
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 12);
    cardLayout->setSpacing(0);

    m_header = new QWidget(m_card);
    m_header->setObjectName(QStringLiteral("splashHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(14, 10, 14, 10);
    auto* rocket = new QLabel(QStringLiteral("🚀"), m_header);
    rocket->setStyleSheet(QStringLiteral("color: %1;").arg(css(accent())));
    headerLayout->addWidget(rocket);
    m_title = new QLabel(m_header);
    headerLayout->addWidget(m_title, 1);
    m_statusDot = new QLabel(m_header);
    m_statusDot->setObjectName(QStringLiteral("splashStatusDot"));
    m_statusDot->setFixedSize(10, 10);
    headerLayout->addWidget(m_statusDot);
    cardLayout->addWidget(m_header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 0);
    m_bar = new SplashProgressBar(m_card);
    body->addWidget(m_bar);
    auto* figures = new QHBoxLayout;
    m_count = new QLabel(m_card);
    m_count->setObjectName(QStringLiteral("splashCount"));
    m_percent = new QLabel(m_card);
    m_percent->setObjectName(QStringLiteral("splashPercent"));
    figures->addWidget(m_count);
    figures->addStretch();
    figures->addWidget(m_percent);
    body->addLayout(figures);
    auto* rule = new QFrame(m_card);
    rule->setFrameShape(QFrame::HLine);
    body->addWidget(rule);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(8);
    body->addLayout(m_rowsLayout);
    cardLayout->addLayout(body);
    columnLayout->addWidget(m_card);

    m_errorBox = new QLabel(column);
    m_errorBox->setObjectName(QStringLiteral("splashError"));
    m_errorBox->setWordWrap(true);
    // Keeps an error message that contains angle brackets from being read as rich text.
    m_errorBox->setTextFormat(Qt::PlainText);
    m_errorBox->hide();
    columnLayout->addSpacing(12);
    columnLayout->addWidget(m_errorBox);
    columnLayout->addStretch();

    // Runs 0.5 → 1.0 → 0.5 over 2 × 1200 ms for as long as the screen lives.
    m_pulseAnimation = new QVariantAnimation(this);
    m_pulseAnimation->setDuration(2400);
    m_pulseAnimation->setStartValue(0.0);
    m_pulseAnimation->setEndValue(1.0);
    m_pulseAnimation->setLoopCount(-1);
    connect(m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double phase = value.toDouble();
        // Folds the one run from 0 to 1 into a rise and a fall. Phase 0.25 and phase 0.75 both
        // give leg 0.5, which the curve leaves at 0.5, so the pulse is 0.75 at both.
        const double leg = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
        applyPulse(0.5 + 0.5 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(leg));
    });
    m_pulseAnimation->start();

    updateLogoSize();
    rebuild();
}

// Replaces both values whole; passing no error clears an earlier one and hides its box.
void SplashScreen::setState(const QList<InitStep>& steps, const std::optional<QString>& error)
{
    m_steps = steps;
    m_error = error;
    rebuild();
}

// Brings the widgets in line with m_steps, m_error, the theme, the language and the width.
// m_progress is computed first because applyPulse() and the row loop read it. Rows are kept and
// reused, and a surplus or shortfall is settled at the end of the list, so a row's index stays the
// step's index.
void SplashScreen::rebuild()
{
    m_progress = SplashProgress::from(m_steps, m_error);
    const ThemeColors colours = ThemeColors::of(this);
    const TranslationMap texts = translationCache().currentTranslations().get();

    m_tagline->setText(kv::t(QStringLiteral("enterprisePos")));
    m_tagline->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                 .arg(colours.muted.name())
                                 .arg(width() >= breakpoint::medium ? fontPx::subtitle : fontPx::body));
    m_logo->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(colours.text.name()));
    m_card->setStyleSheet(QStringLiteral("#splashCard { background: %1; border: 1px solid %2; }")
                              .arg(colours.surface.name(), colours.border.name()));
    m_header->setStyleSheet(QStringLiteral("#splashHeader { background: %1; }").arg(colours.surfaceAlt.name()));
    m_title->setText(kv::t(QStringLiteral("systemInitialization")));
    m_title->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-size: @fontCaption; font-weight: 700;")).arg(colours.muted.name()));

    const QColor dot = m_progress.progress >= 1 ? accent() : runningDot;
    m_statusDot->setProperty("dotColor", dot);
    m_statusDot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(dot.name()));

    m_bar->setProgress(m_progress.progress);
    m_count->setText(kv::t(QStringLiteral("tasksCount"),
                           {{QStringLiteral("done"), QString::number(m_progress.completed)},
                            {QStringLiteral("total"), QString::number(m_progress.total)}}));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    m_percent->setText(m_progress.percentText());
    applyPulse(m_pulse);

    while (m_rows.size() > m_steps.size()) {
        StepRow row = m_rows.takeLast();
        // The row's line widget owns box, text and mark, so deleting the line frees all three and
        // takes it out of the layout.
        delete row.box->parentWidget();
    }
    while (m_rows.size() < m_steps.size()) {
        const int index = int(m_rows.size());
        auto* line = new QWidget(m_card);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        StepRow row;
        row.box = new QLabel(line);
        row.box->setFixedSize(20, 20);
        row.box->setAlignment(Qt::AlignCenter);
        row.text = new QLabel(line);
        row.text->setObjectName(QStringLiteral("splashStepText%1").arg(index));
        row.mark = new QLabel(line);
        row.mark->setObjectName(QStringLiteral("splashStepMark%1").arg(index));
        lineLayout->addWidget(row.box);
        lineLayout->addWidget(row.text, 1);
        lineLayout->addWidget(row.mark);
        m_rowsLayout->addWidget(line);
        m_rows.append(row);
    }

    for (int index = 0; index < m_steps.size(); ++index) {
        const InitStep& step = m_steps[index];
        StepRow& row = m_rows[index];
        // The step's fixed label is the fallback, used when it has no key or the current language
        // has no text for that key.
        const QString own = step.labelKey.isEmpty() ? QString() : texts.value(step.labelKey);
        row.text->setText(own.isEmpty() ? step.label : own);
        if (step.done) {
            row.box->setText(QStringLiteral("✓"));
            row.box->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(css(accent())));
            row.text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colours.text.name()));
            row.mark->setText(kv::t(QStringLiteral("done")));
            row.mark->setStyleSheet(
                themedSheet(
                    QStringLiteral("color: %1; background: %2; padding: 2px 6px; font-size: @fontMicro; font-weight: 700;"))
                    .arg(css(accent()), css(accent(0.12))));
        } else if (index == m_progress.currentIndex) {
            // The box gets no style sheet here: applyPulse() after the loop sets it, with the
            // current pulse value.
            row.box->setText(QStringLiteral("⟳"));
            row.text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colours.text.name()));
            row.mark->setText(QStringLiteral("…"));
            row.mark->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        } else {
            // Waiting steps, and after an error also the step that was running, since currentIndex
            // is then -1. The styles are cleared or replaced because a reused row may still carry
            // those of another state.
            row.box->setText(QString());
            row.box->setStyleSheet(
                QStringLiteral("background: %1; border: 1px solid %2;").arg(colours.surfaceAlt.name(), colours.border.name()));
            row.text->setStyleSheet(QStringLiteral("color: %1; font-weight: 400;").arg(colours.muted.name()));
            row.mark->setText(QString());
            row.mark->setStyleSheet(QString());
        }
    }
    // The earlier call may have run before the rows existed or matched the steps; now the running
    // row can be styled without waiting for the next animation tick.
    applyPulse(m_pulse);

    m_errorBox->setVisible(m_error.has_value());
    if (m_error) {
        m_errorBox->setText(QStringLiteral("⚠ ") + *m_error);
        QColor background = colours.danger;
        background.setAlphaF(0.1f);
        QColor border = colours.danger;
        border.setAlphaF(0.3f);
        m_errorBox->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; padding: 10px;")
                                      .arg(colours.danger.name(), css(background), css(border)));
    }
    update();
}

// Called on each change of the animation's value and by rebuild(), which passes the stored m_pulse
// so that a rebuild does not disturb the rhythm. Over the pulse range 0.5 to 1.0 the percent
// text's opacity runs from 0.8 to 1.0.
void SplashScreen::applyPulse(double value)
{
    m_pulse = value;
    m_percent->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(css(accent(0.6 + 0.4 * value))));
    const int current = m_progress.currentIndex;
    // The index is -1 after an error or with all steps done, and it can lie beyond the rows while
    // rebuild() has not yet added them.
    if (current >= 0 && current < m_rows.size()) {
        m_rows[current].box->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; color: %3;")
                                               .arg(css(accent(0.12)), css(accent(0.5)), css(accent(value))));
    }
}

void SplashScreen::updateLogoSize()
{
    const int height = width() >= breakpoint::medium ? 60 : 46;
    m_logo->setFixedHeight(height);
    QFont font = m_logo->font();
    // Two thirds of the label's height, in whole pixels: 60 gives 40 and 46 gives 30.
    font.setPixelSize(height * 2 / 3);
    m_logo->setFont(font);
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLogoSize();
    // The tagline's font size depends on the width, so a resize needs the style sheets written
    // again.
    rebuild();
}

void SplashScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are written into the style sheets as text, so a change of palette does not reach
    // them by itself.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::of(this).background);
    // A soft glow of the accent at the top centre.
    const QPointF centre(width() / 2.0, 0);
    // The glow fades to zero opacity at its radius, 0.6 of the longer side: 600 pixels in a window
    // of 1000 by 700. Beyond it the last colour goes on, so the rest keeps the plain background.
    QRadialGradient glow(centre, std::max(width(), height()) * 0.6);
    glow.setColorAt(0, accent(0.14));
    glow.setColorAt(1, accent(0));
    painter.fillRect(rect(), glow);
}
