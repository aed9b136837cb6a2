/*
 * Builds the page once in the constructor and redraws its changing parts in rebuild(), which runs
 * on each changed() of the state. What the user does goes to the state (search, typed text, page,
 * save), and the state's signals bring back a redraw or a notice. The title bar, the banner and
 * the search field live as long as the page, while the translation rows and the pager are deleted
 * and made anew. The first rebuild() draws an empty page, and the texts are read after it.
 */
#include "features/settings/translation_editor_screen.h"

#include "base/localization/translate.h"
#include "features/settings/settings_controls.h"
#include "features/settings/translation_editor_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/list_pager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void clearLayout(QLayout* layout)
{
    // takeAt() hands the item over to the caller, and deleting an item does not delete the widget
    // it holds, so both are deleted here, the widget first. The deletion is immediate: this must
    // not run from a signal of a widget inside the layout.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
}

} // namespace

TranslationEditorScreen::TranslationEditorScreen(SettingsEnvironment env, QString languageCode, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("translationEditor"));
    // m_env got its copy in the initializer list, before env is moved away here. The back button
    // needs that copy.
    m_state = new TranslationEditorState(std::move(env), std::move(languageCode), this);
    const ThemeColors theme = ThemeColors::of(this);
    // A QWidget subclass paints the background of its style sheet only with this attribute. The
    // selector by object name keeps the colour from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#translationEditor { background: %1; }").arg(theme.background.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#editorTitleBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(theme.surface.name(), theme.border.name()));
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(12, 10, 16, 10);
    barLine->setSpacing(10);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    // The arrow points to where "back" lies in the reading direction, which is looked up once,
    // when the page is built.
    back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←"));
    back->setToolTip(kv::t(QStringLiteral("back")));
    back->setAccessibleName(kv::t(QStringLiteral("back")));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { m_env.go(QStringLiteral("/settings")); });
    barLine->addWidget(back);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(theme.text.name()));
    barLine->addWidget(m_title, 1);
    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("filledCount"));
    m_count->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme.muted.name()));
    barLine->addWidget(m_count);
    m_save = new QPushButton(kv::t(QStringLiteral("saveAll")), bar);
    m_save->setObjectName(QStringLiteral("saveAllButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(34);
    m_save->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: %1; border: none; border-radius: 4px;"
                                   " padding: 6px 14px; font-weight: 700; }"))
            .arg(QColor::fromRgba(onAccentColor).name()));
    // The button goes straight to the state, which tests the edit right itself, so it stays
    // enabled on a read-only page and a press there brings the refusal.
    connect(m_save, &QPushButton::clicked, m_state, &TranslationEditorState::saveAll);
    barLine->addWidget(m_save);
    column->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() below gives it to the scroll area, which then owns
    // it.
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(20, 16, 20, 16);
    pageColumn->setSpacing(10);
    m_banner = new _NoEditBanner(page);
    pageColumn->addWidget(m_banner);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("searchKeys"));
    m_search->setPlaceholderText(kv::t(QStringLiteral("searchKeys")));
    m_search->setClearButtonEnabled(true);
    m_search->setStyleSheet(themedSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 7px 8px;"
                                                       " background: %2; color: %3; } QLineEdit:focus { border-color: @accent; }")
                                            .arg(theme.border.name(), theme.surface.name(), theme.text.name())));
    // Each keystroke leads to a rebuild. The field is outside the two layouts that are cleared, so
    // it keeps its focus and its cursor while the rows change under it.
    connect(m_search, &QLineEdit::textChanged, m_state, &TranslationEditorState::setSearch);
    pageColumn->addWidget(m_search);
    m_missing = new QLabel(kv::t(QStringLiteral("languageNotFound")), page);
    m_missing->setObjectName(QStringLiteral("languageNotFound"));
    m_missing->setStyleSheet(QStringLiteral("color: %1;").arg(theme.danger.name()));
    pageColumn->addWidget(m_missing);
    // The rows and the pager have holders of their own, so rebuild() can empty them without
    // touching the banner, the search field or the order of the page.
    auto* rows = new QWidget(page);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    pageColumn->addWidget(rows);
    auto* pagerBox = new QWidget(page);
    m_pagerHolder = new QVBoxLayout(pagerBox);
    m_pagerHolder->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(pagerBox);
    pageColumn->addStretch();
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    // Connected before load() is started, so that neither its result nor its error goes unheard.
    connect(m_state, &TranslationEditorState::changed, this, &TranslationEditorScreen::rebuild);
    connect(m_state, &TranslationEditorState::notifySuccess, this, [](const QString& text) { AppNotify::success(text); });
    connect(m_state, &TranslationEditorState::notifyInfo, this, [](const QString& text) { AppNotify::info(text); });
    connect(m_state, &TranslationEditorState::notifyError, this, [](const QString& text) { AppNotify::error(text); });
    rebuild();
    // After the first frame.
    QTimer::singleShot(0, m_state, [state = m_state] { state->load(); });
}

// Draws from the state alone: whatever must outlive a redraw has to be in the state first. Typed
// texts are, since each edit is passed on at once.
void TranslationEditorScreen::rebuild()
{
    const ThemeColors theme = ThemeColors::of(this);
    m_title->setText(kv::t(QStringLiteral("translationEditorTitle"), {{QStringLiteral("name"), m_state->languageName()}}));
    m_banner->setVisible(m_state->isReadOnly());
    m_missing->setVisible(m_state->isMissing());
    m_save->setEnabled(!m_state->isSaving());
    clearLayout(m_rows);
    clearLayout(m_pagerHolder);
    // slice() may also correct the state's page number, so it is called once here and the same
    // slice serves the rows and the pager.
    const PageSlice<QString> slice = m_state->slice();
    // Before loading there is no count, rather than a misleading "0/0". With 40 listed keys and 12
    // of them filled it reads "12/40".
    m_count->setText(m_state->isLoaded() ? QStringLiteral("%1/%2").arg(m_state->filled()).arg(m_state->total()) : QString());
    QWidget* holder = m_rows->parentWidget();
    // A code without a language row has nothing to save the texts to, so its fields are locked as
    // well.
    const bool readOnly = m_state->isReadOnly() || m_state->isMissing();
    for (const QString& key : slice.rows) {
        const std::optional<QString> text = m_state->text(key);
        if (!text)
            continue;
        auto* box = new QWidget(holder);
        box->setObjectName(QStringLiteral("translationRow"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("QWidget#translationRow { border: 1px solid %1; border-radius: 4px; background: %2; }")
                               .arg(theme.border.name(), theme.surface.name()));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->setSpacing(2);
        // The key and its English text are the source being translated, shown as written.
        auto* keyLabel = new QLabel(key, box);
        keyLabel->setObjectName(QStringLiteral("translationKey"));
        // Keys are identifiers and read from left to right in a right-to-left interface too.
        keyLabel->setLayoutDirection(Qt::LeftToRight);
        keyLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(theme.muted.name()));
        keyLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        left->addWidget(keyLabel);
        const QString reference = TranslationEditorState::referenceText(key);
        auto* referenceLabel = new QLabel(reference, box);
        referenceLabel->setObjectName(QStringLiteral("translationReference"));
        referenceLabel->setWordWrap(true);
        // A reference with tags in it would otherwise be taken for rich text, and the translator
        // would not see the tags to carry over.
        referenceLabel->setTextFormat(Qt::PlainText);
        referenceLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.text.name()));
        left->addWidget(referenceLabel);
        line->addLayout(left, 2);
        auto* field = new QLineEdit(*text, box);
        field->setObjectName(QStringLiteral("translationField"));
        // While a field is empty the English text shows through, without counting as a
        // translation.
        field->setPlaceholderText(reference);
        field->setReadOnly(readOnly);
        field->setStyleSheet(
            themedSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 6px 8px;"
                                       " background: %2; color: %3; } QLineEdit:focus { border-color: @accent; }")
                            .arg(theme.border.name(), theme.background.name(), theme.text.name())));
        // textEdited fires for typing and not for text set by code. The key is captured by value
        // because the slice is gone when the user types. Just the count is refreshed: a full
        // rebuild would delete the field under the cursor.
        connect(field, &QLineEdit::textEdited, this, [this, key](const QString& value) {
            m_state->setText(key, value);
            m_count->setText(QStringLiteral("%1/%2").arg(m_state->filled()).arg(m_state->total()));
        });
        line->addWidget(field, 3);
        m_rows->addWidget(box);
    }
    // The page changes a turn later: the pager pressed is replaced by the rebuild.
    const auto choose = [state = QPointer<TranslationEditorState>(m_state)](int page) {
        // The state is also the timer's context, so the call is dropped if the state is destroyed
        // before the turn comes.
        QTimer::singleShot(0, state, [state, page] {
            if (state)
                state->setPage(page);
        });
    };
    // When forSlice() gives no pager, the holder stays empty.
    if (ListPager* pager = ListPager::forSlice(slice, choose, m_pagerHolder->parentWidget()))
        m_pagerHolder->addWidget(pager);
}
