/*
 * Builds the widgets that fixed-asset voucher forms and lists are assembled from: form head and
 * foot, status pills, a table, pickers and line fields. Current values are read when a widget is
 * built, and later input goes back through a caller's pointer or callback, so whatever those
 * pointers name must outlive the widgets. The saving flag is likewise read only at construction,
 * which means that showing a changed flag takes newly built widgets. Pickers speak in row indexes,
 * and their callbacks share one copy of the rows to turn an index back into an id or a record. The
 * status tags build on the general pill, the ledger picker on the name picker, and the form foot
 * on the save bar.
 */
#include "features/assets/asset_voucher_widgets.h"

#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "ui/widgets/searchable_picker_field.h"
#include "features/assets/asset_acquisition_state.h"
#include "features/assets/asset_register_state.h"
#include "database/schema_accounting.h"
#include "ui/theme/typography.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/progress_ring.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

VoucherFormHeader::VoucherFormHeader(const QString& title, std::function<void()> back, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voucherFormHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("voucherFormTitle"));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(18);
    label->setFont(font);
    row->addWidget(label, 1);
    m_back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), kv::t(QStringLiteral("back")), this);
    m_back->setObjectName(QStringLiteral("voucherBack"));
    // Read before the connection below, because the lambda moves the callback out and a moved-from
    // std::function no longer tells reliably whether there was an action.
    m_back->setEnabled(bool(back));
    if (back)
        connect(m_back, &QPushButton::clicked, this, [back = std::move(back)] { back(); });
    row->addWidget(m_back);
}

VoucherSaveBar::VoucherSaveBar(bool saving, std::function<void()> onDraft, std::function<void()> onPost, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voucherSaveBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_draft = new QPushButton(kv::t(QStringLiteral("saveDraft")).replace(u'&', QStringLiteral("&&")), this);
    m_draft->setObjectName(QStringLiteral("voucherSaveDraft"));
    m_draft->setEnabled(!saving && bool(onDraft));
    if (onDraft)
        connect(m_draft, &QPushButton::clicked, this, [onDraft = std::move(onDraft)] { onDraft(); });
    row->addWidget(m_draft);
    // "&" in a translation is a letter to show, not a shortcut mark.
    const QString postLabel = kv::t(QStringLiteral("savePost")).replace(u'&', QStringLiteral("&&"));
    m_post = new QPushButton(postLabel, this);
    m_post->setObjectName(QStringLiteral("voucherSavePost"));
    m_post->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; padding: 6px 14px; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(cssHex(tone::accent), cssHex(tone::onAccent), cssHex(tone::accentTint)));
    // Remembered now because the lambda below takes onPost by move, while the button's enabled
    // state is only settled at the end of the constructor.
    const bool mayPost = bool(onPost);
    if (onPost)
        connect(m_post, &QPushButton::clicked, this, [onPost = std::move(onPost)] { onPost(); });
    row->addWidget(m_post);
    setButtonBusy(m_post, saving, postLabel, QColor::fromRgba(tone::onAccent));
    // Comes after setButtonBusy so that this line decides the final state: with saving false and
    // an action given the button is on, and either condition failing turns it off.
    m_post->setEnabled(!saving && mayPost);
}

// The fill is a copy of the colour with its alpha lowered, so the text keeps full strength. The
// fill has to be written as HexArgb: the plain HexRgb form drops the alpha, and text and
// background would then be the same solid colour.
QLabel* assetPill(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* tag = new QLabel(text, parent);
    QColor fill = colour;
    fill.setAlphaF(0.12);
    tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 1px 8px; font-weight: bold; }")
                           .arg(colour.name(QColor::HexRgb), fill.name(QColor::HexArgb)));
    // Maximum keeps a layout from stretching the pill beyond its text and padding, so it stays a
    // pill in a wide cell.
    tag->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return tag;
}

QLabel* voucherStatusTag(const QString& status, QWidget* parent)
{
    const QString key = voucherStatusKey(status);
    // The colour follows the translated key rather than the raw status, so the text and the colour
    // of a tag cannot disagree about which case applies.
    const QColor colour = key == QLatin1String("voucherPosted") ? QColor::fromRgba(tone::accent) : ThemeColors::of(parent).muted;
    QLabel* tag = assetPill(kv::t(key), colour, parent);
    tag->setObjectName(QStringLiteral("voucherStatusTag"));
    return tag;
}

QLabel* assetStatusTag(const QString& status, QWidget* parent)
{
    const QString key = assetStatusKey(status);
    // Muted is the starting value and stays for every key that neither branch below names.
    QColor colour = ThemeColors::of(parent).muted;
    if (key == QLatin1String("assetStatusActive"))
        colour = QColor::fromRgba(tone::success);
    else if (key == QLatin1String("assetStatusDisposed"))
        colour = QColor::fromRgba(tone::danger);
    QLabel* tag = assetPill(kv::t(key), colour, parent);
    tag->setObjectName(QStringLiteral("assetStatusTag"));
    return tag;
}

void alignAtReadingStart(QLabel* label)
{
    // AlignAbsolute makes left and right mean the physical sides; without it Qt may swap them
    // according to text direction. The side is chosen from the label's layout direction at the
    // moment of the call, so a label whose direction changes later has to be passed in again.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (label->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
}

// Rethrows the stored exception to find out its type, so error must hold one: rethrowing a null
// exception_ptr is undefined. The refusal is caught ahead of the catch-all, which would otherwise
// take it too and lose its own message. Both kinds are logged.
QString assetFailureText(const std::exception_ptr& error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const DomainInputError& refusal) {
        text = refusal.message();
    } catch (...) {
        text = exceptionText(error);
    }
    logDebug("Assets", text);
    return text;
}

// Lays headings and cells on one grid so that their columns line up. Cells must not be null, and
// each is reparented into a holder that carries the padding and the bottom border. A row shorter
// than the columns leaves its last places empty, and widgets past the last column are not placed.
QWidget* assetTable(const std::vector<AssetColumn>& columns, const std::vector<std::vector<QWidget*>>& rows, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(parent);
    auto* table = new QFrame(parent);
    table->setObjectName(QStringLiteral("assetTable"));
    table->setStyleSheet(QStringLiteral("#assetTable { border: 1px solid %1; } #assetTableHead { background: %2; }"
                                        " .assetCell { border-bottom: 1px solid %1; }")
                             .arg(colours.border.name(), colours.surfaceAlt.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // One strip spans the whole heading row and shares its grid cells with the labels. It is
    // created before them because later siblings are stacked on top; created afterwards it would
    // cover the headings.
    auto* head = new QWidget(table);
    head->setObjectName(QStringLiteral("assetTableHead"));
    // A plain QWidget paints a style sheet background only with this attribute; the cell holders
    // below need it for their border as well.
    head->setAttribute(Qt::WA_StyledBackground);
    grid->addWidget(head, 0, 0, 1, int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        const AssetColumn& column = columns[size_t(c)];
        auto* label = new QLabel(kv::t(column.headerKey), table);
        QFont bold = label->font();
        bold.setBold(true);
        bold.setPixelSize(fontPx::small);
        label->setFont(bold);
        label->setAlignment(column.alignment | Qt::AlignVCenter);
        label->setContentsMargins(8, 8, 8, 8);
        grid->addWidget(label, 0, c);
        // Fixed columns get stretch 0, so spare room goes to the others by weight. With one column
        // of width 100 and two of weights 2 and 1, a 400 wide table leaves 300, shared as about
        // 200 and 100 when the contents fit.
        if (column.width > 0) {
            grid->setColumnMinimumWidth(c, column.width);
            grid->setColumnStretch(c, 0);
        } else {
            grid->setColumnStretch(c, column.weight);
        }
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < int(columns.size()); ++c) {
            QWidget* cell = rows[size_t(r)][size_t(c)];
            auto* holder = new QWidget(table);
            // The dynamic "class" property is what the ".assetCell" selector in the table's style
            // sheet matches.
            holder->setProperty("class", QStringLiteral("assetCell"));
            holder->setAttribute(Qt::WA_StyledBackground);
            auto* box = new QHBoxLayout(holder);
            box->setContentsMargins(8, 6, 8, 6);
            cell->setParent(holder);
            box->addWidget(cell, 0, columns[size_t(c)].alignment | Qt::AlignVCenter);
            if (columns[size_t(c)].width > 0)
                holder->setFixedWidth(columns[size_t(c)].width);
            // Row 0 holds the headings, so data row 0 lands in grid row 1.
            grid->addWidget(holder, r + 1, c);
        }
    }
    return table;
}

SearchablePickerField* assetNamePicker(const QString& objectName, const QString& hint, std::vector<AssetNamedChoice> items,
                                       std::optional<QString>* chosen, QWidget* parent, const QString& noneFound)
{
    // Shared by the callbacks, which run long after this function has returned. The order must
    // stay as it is, since the picker knows a row only by its index.
    auto offered = std::make_shared<std::vector<AssetNamedChoice>>(std::move(items));
    SearchablePickerOptions options;
    options.labelOf = [offered](int i) { return (*offered)[size_t(i)].name; };
    options.titleOf = options.labelOf;
    options.matches = [offered](int i, const QString& query) {
        // The query is trimmed and case is ignored, so " DES " finds "Desk". A blank query matches
        // every row.
        return (*offered)[size_t(i)].name.toLower().contains(query.trimmed().toLower());
    };
    options.hintText = hint;
    options.emptyText = noneFound.isEmpty() ? kv::t(QStringLiteral("noResults")) : noneFound;
    auto* picker = new SearchablePickerField(options, parent);
    picker->setObjectName(objectName);
    // Stays empty when nothing is chosen or the id is not offered. The loop runs to the end, so if
    // an id occurs twice the later row is the one selected.
    std::optional<int> selected;
    for (size_t i = 0; i < offered->size(); ++i)
        if (*chosen == (*offered)[i].id)
            selected = int(i);
    picker->setItems(int(offered->size()), selected);
    // Stores the id through the caller's pointer, then sets the picked row as the field's value.
    picker->setOnSelected([offered, chosen, picker](int i) {
        *chosen = (*offered)[size_t(i)].id;
        picker->setValue(i);
    });
    return picker;
}

QString coaLabel(const CoaAccount& account)
{
    // A standard account's name reads in the interface language; one a user named, as typed.
    return account.accountCode + QStringLiteral(" · ") + account_names::chartAccount(account.accountCode, account.nameEn);
}

// Turns each account into an id and label pair for assetNamePicker. What lands in chosen is
// therefore the account's id, not its code, while the search covers both code and name because the
// label contains both.
SearchablePickerField* voucherLedgerPicker(const QString& objectName, const QString& hint, std::vector<CoaAccount> ledgers,
                                           std::optional<QString>* chosen, QWidget* parent)
{
    std::vector<AssetNamedChoice> named;
    for (const CoaAccount& account : ledgers)
        named.push_back({account.id, coaLabel(account)});
    SearchablePickerField* picker = assetNamePicker(objectName, hint, std::move(named), chosen, parent, kv::t(QStringLiteral("noAccountsFound")));
    // Added here because assetNamePicker reacts only to a selection; without it an emptied field
    // would leave the old ledger id in chosen.
    picker->setOnCleared([chosen] { chosen->reset(); });
    return picker;
}

QWidget* voucherLineAsset(const QString& prefix, const std::vector<FixedAsset>& assets, const QString& offered,
                          const std::optional<QString>& chosenId, std::function<void(const FixedAsset&)> onChosen, QWidget* parent)
{
    // Looks for the line's current asset under another status. With "active" offered and a chosen
    // asset that is "disposed", the label is returned and no picker is built, since the picker's
    // list would not contain that asset.
    for (const FixedAsset& asset : assets) {
        if (chosenId != asset.id || asset.status == offered)
            continue;
        auto* shown = new QLabel(assetLabel(asset) + QStringLiteral(" (") + kv::t(assetStatusKey(asset.status)) + QStringLiteral(")"), parent);
        shown->setObjectName(prefix + QStringLiteral("KeptAsset"));
        return shown;
    }
    // Picker indexes count within this filtered copy, not within assets. If assets holds a
    // registered A, then active B and C, and "active" is offered, index 0 is B.
    auto selectable = std::make_shared<std::vector<FixedAsset>>();
    for (const FixedAsset& asset : assets)
        if (asset.status == offered)
            selectable->push_back(asset);
    SearchablePickerOptions options;
    options.labelOf = [selectable](int i) { return assetLabel((*selectable)[size_t(i)]); };
    options.titleOf = options.labelOf;
    options.matches = [selectable](int i, const QString& query) { return assetMatches((*selectable)[size_t(i)], query); };
    options.hintText = kv::t(QStringLiteral("asset"));
    options.emptyText = kv::t(QStringLiteral("noResults"));
    auto* picker = new SearchablePickerField(options, parent);
    picker->setObjectName(prefix + QStringLiteral("Asset"));
    std::optional<int> chosen;
    for (size_t i = 0; i < selectable->size(); ++i)
        if (chosenId == (*selectable)[i].id)
            chosen = int(i);
    picker->setItems(int(selectable->size()), chosen);
    // Hands over the whole record and stores nothing itself; chosenId is only read while the
    // widget is being built.
    picker->setOnSelected([selectable, onChosen = std::move(onChosen)](int i) { onChosen((*selectable)[size_t(i)]); });
    return picker;
}

QLabel* voucherFormHint(const QString& key, QWidget* parent)
{
    auto* hint = new QLabel(kv::t(key), parent);
    hint->setWordWrap(true);
    // The muted colour is written into the style as a fixed value, taken from the parent's theme
    // at the time of the call.
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).muted.name()));
    return hint;
}

HrDateField* voucherDateField(const QString& objectName, QDateTime* date, QWidget* parent)
{
    auto* field = new HrDateField(
        *date,
        [date](const std::optional<QDateTime>& chosen) {
            // Only the day is replaced: 3 May 14:25 with 7 May picked becomes 7 May 14:25.
            if (chosen)
                *date = QDateTime(chosen->date(), date->time());
        },
        parent);
    field->setObjectName(objectName);
    return field;
}

// Nothing is connected to the field, so the number goes one way, from the caller to the screen.
DepotTextField* voucherNumberField(const QString& objectName, const QString& hint, const QString& number, QWidget* parent)
{
    auto* field = new DepotTextField(DepotTextField::Options{.hint = hint, .enabled = false}, parent);
    field->setObjectName(objectName);
    field->setText(number);
    return field;
}

QToolButton* voucherRemoveLineButton(const QString& objectName, bool saving, std::function<void()> remove, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogCloseButton));
    button->setEnabled(!saving);
    // The button is also the connection's context, so the connection ends with it. The callback
    // must hold a function, because a click calls it directly.
    QObject::connect(button, &QToolButton::clicked, button, [remove = std::move(remove)] { remove(); });
    return button;
}

QPushButton* voucherAddLineButton(const QString& objectName, bool saving, std::function<void()> add, QWidget* parent)
{
    auto* button = new QPushButton(kv::t(QStringLiteral("addLine")), parent);
    button->setObjectName(objectName);
    button->setEnabled(!saving);
    QObject::connect(button, &QPushButton::clicked, button, [add = std::move(add)] { add(); });
    return button;
}

void addVoucherFormFoot(QVBoxLayout* page, const QString& objectName, QString* narration, bool saving, std::function<void()> onDraft,
                        std::function<void()> onPost, QWidget* parent)
{
    auto* field = new DepotTextField(DepotTextField::Options{.hint = kv::t(QStringLiteral("narration"))}, parent);
    field->setObjectName(objectName);
    field->setText(*narration);
    // Listens to textEdited, which Qt emits for the user's edits but not for setText, so filling
    // the field never writes back to narration.
    QObject::connect(field, &QLineEdit::textEdited, field, [narration](const QString& text) { *narration = text; });
    page->addWidget(new DepotLabeled(kv::t(QStringLiteral("narration")), false, field, parent));
    page->addWidget(new VoucherSaveBar(saving, std::move(onDraft), std::move(onPost), parent));
    // The stretch comes last and takes the spare height, keeping the form's parts together at the
    // top of the page. Anything added to the layout afterwards would sit below that gap.
    page->addStretch(1);
}
