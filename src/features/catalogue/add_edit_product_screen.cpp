/*
 * Shows the product form and keeps it in step with its state: input controls write what the user
 * enters into the fields of AddEditProductState, and the widgets can be thrown away and rebuilt
 * from those fields. Database lists, permission changes and picks that alter the layout ask for a
 * rebuild, which runs from the event loop and merges several requests. Controls are found by
 * object name, which serves the Enter-key order, error focus and focus after a rebuild. Saving
 * hands over to the state and acts on its outcome; the form runs as a page, an embedded tab or a
 * dialog.
 */
#include "features/catalogue/add_edit_product_screen.h"

#include "base/localization/translate.h"
#include "base/state_node.h"
#include "database/app_database.h"
#include "domain/parties/quick_create.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/create_master_data_dialog.h"
#include "ui/widgets/create_warehouse_dialog.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/owned_dialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxContentWidth = 1180;
constexpr int kImageTile = 84;

// Lays its items out left to right and wraps onto further lines when a line is full.
class FlowLayout : public QLayout {
public:
    // across is the gap between neighbours on a line and down the gap between lines, both in
    // pixels. The margins are set to zero so that place can work on the whole rectangle.
    FlowLayout(QWidget* parent, int across, int down)
        : QLayout(parent)
        , m_across(across)
        , m_down(down)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FlowLayout() override
    {
        // takeAt gives null once the list is empty, which ends the loop. Only the layout items are
        // deleted here; the widgets belong to their parent widget.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    // Both ends are checked because Qt walks a layout by asking for rising indexes until it gets
    // null.
    QLayoutItem* takeAt(int index) override { return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Measures with the same code that places, so the height promised to the parent layout matches
    // the lines set later.
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    // The widest and the tallest item set the minimum, since the layout can wrap down to one item
    // a line. The margins are zero and need not be added.
    QSize minimumSize() const override
    {
        QSize size;
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    // Walks the items once and returns the height they need; apply decides whether they are also
    // moved. With a width of 300, a gap of 14 and three items of 120, the first two start at 0 and
    // 134, and the third would reach 268 + 120 = 388, so it starts a new line.
    int place(const QRect& rect, bool apply) const
    {
        const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
        int x = 0;
        int y = 0;
        int lineHeight = 0;
        for (QLayoutItem* item : m_items) {
            // A hidden widget makes its item empty; it takes neither room nor a gap.
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // An item wider than the layout is cut to its width. Together with the test x > 0
            // below, such an item gets a line to itself without a blank line above it.
            const int w = std::min(hint.width(), rect.width());
            if (x > 0 && x + w > rect.width()) {
                x = 0;
                y += lineHeight + m_down;
                lineHeight = 0;
            }
            if (apply) {
                // Right to left, x counts from the right edge. QRect::right() is the last pixel
                // inside, hence the + 1: in a rectangle from 0 with width 300, an item with x 134
                // and width 120 starts at 300 - 134 - 120 = 46.
                const int left = rtl ? rect.right() + 1 - x - w : rect.x() + x;
                item->setGeometry(QRect(QPoint(left, rect.y() + y), QSize(w, hint.height())));
            }
            x += w + m_across;
            lineHeight = std::max(lineHeight, hint.height());
        }
        return y + lineHeight;
    }

    QList<QLayoutItem*> m_items;
    int m_across;
    int m_down;
};

// Bars of a barcode, for the scan button.
QIcon barcodeIcon(const QColor& colour)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Each pair is the left edge and the width of one bar; the last ends at 15 + 2 = 17, inside
    // the 18 pixels.
    const std::pair<int, int> bars[] = {{1, 2}, {4, 1}, {6, 2}, {9, 1}, {11, 3}, {15, 2}};
    for (const auto& [x, width] : bars)
        painter.fillRect(QRect(x, 3, width, 12), colour);
    painter.end();
    return QIcon(pixmap);
}

QString mutedStyle(double pointSize)
{
    return QStringLiteral("color: palette(placeholder-text); font-size: %1px;").arg(pointSize);
}

QString lineStyle()
{
    return themedSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(mid); padding: 4px 2px; "
                                      "background: transparent; } QLineEdit:focus { border-bottom: 2px solid @accent; }"));
}

QString dateText(const QDateTime& date)
{
    const QDate d = date.date();
    // Month and day are padded to two digits, so 7 March 2025 gives 2025-03-07.
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// The picture of the image text, cropped to cover a square; null when the text is no picture.
QPixmap coverPixmap(const std::optional<QString>& base64, int side)
{
    if (!base64 || base64->isEmpty())
        return {};
    // Strict decoding: one bad character fails the whole text, and the tile then shows its
    // placeholder instead of a damaged picture.
    const auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QPixmap picture;
    if (!picture.loadFromData(*decoded))
        return {};
    // Expanding fits the shorter side to the square. A picture of 200 by 100 with a side of 80
    // becomes 160 by 80, and the copy takes the middle 80 from x = 40.
    const QPixmap scaled = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

} // namespace

AddEditProductScreen::AddEditProductScreen(CatalogueEnvironment env, AddEditProductOptions options, QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<AddEditProductState>(std::move(env), std::move(options)))
{
    setObjectName(QStringLiteral("addEditProductScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("productFormBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    // Read back from the state, because the options argument was moved into it and can no longer
    // be relied on.
    const AddEditProductOptions& opened = m_state->options();
    // There are three ways to leave: the embedded form has no leading button, the dialog asks its
    // owner to close it, and a page goes to the product list.
    if (!opened.embedded) {
        m_leading = new QToolButton(bar);
        m_leading->setObjectName(QStringLiteral("leadingButton"));
        m_leading->setAutoRaise(true);
        if (opened.asDialog) {
            m_leading->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
            m_leading->setToolTip(kv::t(QStringLiteral("cancel")));
            connect(m_leading, &QToolButton::clicked, this, &AddEditProductScreen::closeRequested);
        } else {
            m_leading->setIcon(
                style()->standardIcon(layoutDirection() == Qt::RightToLeft ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
            m_leading->setToolTip(kv::t(QStringLiteral("back")));
            connect(m_leading, &QToolButton::clicked, this, [this] { m_state->environment().go(QStringLiteral("/products")); });
        }
        barLayout->addWidget(m_leading);
    }
    m_title = new QLabel(kv::t(m_state->isEdit() ? QStringLiteral("edit") : QStringLiteral("addProduct")), bar);
    m_title->setObjectName(QStringLiteral("productFormTitle"));
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: 600;")));
    barLayout->addWidget(m_title);
    barLayout->addStretch(1);
    m_spinner = new QLabel(QStringLiteral("⏳"), bar);
    m_spinner->setObjectName(QStringLiteral("savingSpinner"));
    m_spinner->hide();
    barLayout->addWidget(m_spinner);
    m_saveButton = new QPushButton(kv::t(QStringLiteral("save")), bar);
    m_saveButton->setObjectName(QStringLiteral("saveProductButton"));
    m_saveButton->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; "
                                                           "border-radius: 6px; padding: 6px 18px; font-weight: 600; }")));
    connect(m_saveButton, &QPushButton::clicked, this, &AddEditProductScreen::save);
    barLayout->addWidget(m_saveButton);
    root->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("productFormScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The basic fields share the width the scroll area shows, known only once it is laid out.
    m_scroll->viewport()->installEventFilter(this);
    root->addWidget(m_scroll, 1);

    // A change of rights alters which controls exist, such as the purchase price and the quick-add
    // buttons, so it needs a rebuild. A change of currencies or of the base symbol only alters the
    // price prefixes and is handled in place.
    const CatalogueEnvironment& environment = m_state->environment();
    if (environment.permissions)
        connect(environment.permissions, &PermissionState::changed, this, [this] { scheduleRebuild(); });
    for (StateNode* node : {environment.currenciesNode, environment.baseSymbolNode})
        if (node)
            connect(node, &StateNode::changed, this, &AddEditProductScreen::refreshPrefixes);

    // load comes before the first build, which reads the fields from the state. watch may deliver
    // the lists later, or do nothing without a database, so the form is built at once if it has no
    // content yet; its pickers fill in when the lists arrive.
    m_state->load();
    watch();
    if (!m_content)
        rebuild();
    // Only a new product opened with a name already filled in skips the name field. The purchase
    // price is a target only when the user may see costs, since otherwise that field is not built.
    if (!opened.productId && !opened.initialName.isEmpty())
        focusLater(opened.focusPurchasePrice && canSeeCost(m_state->environment().permissions)
                       ? QString(ProductFocus::purchasePrice)
                       : QString(ProductFocus::sellingPrice));
}

AddEditProductScreen::~AddEditProductScreen()
{
    if (m_listsQuery)
        m_listsQuery->cancel();
}

std::shared_ptr<AppDatabase> AddEditProductScreen::database() const
{
    // A missing provider, a null database and a provider that throws a std::exception all come
    // back as null, so callers have one case to test.
    try {
        const CatalogueEnvironment& env = m_state->environment();
        return env.database ? env.database() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void AddEditProductScreen::watch()
{
    const auto db = database();
    if (!db)
        return;
    // The callback may arrive after the screen was destroyed. The guarded pointer is tested before
    // anything touches this; the loader itself captures nothing of the screen.
    QPointer<AddEditProductScreen> alive(this);
    m_listsQuery = db->watch(
        productFormListTables(), [](AppDatabase& database) { return loadProductFormLists(database); },
        [this, alive](ProductFormLists lists) {
            if (alive)
                applyLists(std::move(lists));
        },
        // A failed read leaves the lists as they were.
        [](std::exception_ptr) {});
}

void AddEditProductScreen::applyLists(ProductFormLists lists)
{
    // The switches are derived from the flags in the lists, so both change together and before any
    // rebuild. The first delivery builds directly when nothing is on screen; later ones go through
    // the queue, because the old widgets may still be handling an event.
    m_lists = std::move(lists);
    m_switches = productFormSwitchesOf(m_lists.flags);
    if (!m_content)
        rebuild();
    else
        scheduleRebuild();
}

bool AddEditProductScreen::canAdd(const QString& module) const
{
    // Without a permission state nothing may be added, and the quick-add buttons that ask here
    // stay away.
    const PermissionState* rights = m_state->environment().permissions;
    return rights && can(*rights, PermAction::add, module);
}

UnitNameOf AddEditProductScreen::unitNames() const
{
    // The names are copied into the returned function, so it stays valid when m_lists is replaced.
    // An id that is unset or has no unit in the lists gives no name.
    QHash<QString, QString> names;
    for (const Unit& unit : m_lists.units)
        names.insert(unit.id, unit.nameEn);
    return [names](const std::optional<QString>& id) -> std::optional<QString> {
        if (!id || !names.contains(*id))
            return std::nullopt;
        return names.value(*id);
    };
}

void AddEditProductScreen::scheduleRebuild(const QString& focusAfter)
{
    // The wish for focus is noted before the early return, so a later call can still set or
    // replace it while a rebuild is pending. An empty name leaves an earlier wish alone.
    if (!focusAfter.isEmpty())
        m_focusAfterRebuild = focusAfter;
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QPointer<AddEditProductScreen> alive(this);
    // A rebuild deletes the widget whose signal asked for it, so it must wait until that handler
    // has returned. The zero timer does that, and the pending flag folds several requests into a
    // single rebuild.
    QTimer::singleShot(0, this, [this, alive] {
        if (alive)
            rebuild();
    });
}

QWidget* AddEditProductScreen::control(const QString& focusName) const
{
    // Names must be unique within the content, since one match is returned. Null is a normal
    // answer: a field may be switched off, and before the first build there is no content.
    if (!m_content)
        return nullptr;
    return m_content->findChild<QWidget*>(focusName);
}

void AddEditProductScreen::focusLater(const QString& focusName, int delayMs)
{
    QPointer<AddEditProductScreen> alive(this);
    // The control is looked up when the timer fires, not now, so a rebuild in between does not
    // leave a stale pointer.
    QTimer::singleShot(delayMs, this, [this, alive, focusName] {
        if (!alive)
            return;
        if (QWidget* target = control(focusName))
            target->setFocus(Qt::OtherFocusReason);
    });
}

void AddEditProductScreen::moveFocusFrom(const QString& from)
{
    // The alert picker exists only while an expiry date is set, so the order of fields has to know
    // about it. When the order answers save, the form is saved; if the next control is not there,
    // the focus stays.
    const bool alertShown = m_switches.useExpiry && m_state->fields().expiryDate.has_value();
    const QString next = nextProductFocus(from, m_switches, alertShown);
    if (next == ProductFocus::save) {
        save();
        return;
    }
    if (QWidget* target = control(next))
        target->setFocus(Qt::TabFocusReason);
}

namespace {

struct Picker {
    QWidget* box;
    QComboBox* combo;
};

// Stacks a caption over body and takes body into the new box. A width of 0 leaves the width open,
// as the basic fields need because layoutBasicInfo sets theirs later.
QWidget* labelled(QWidget* parent, const QString& label, QWidget* body, int width)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, box);
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; color: palette(placeholder-text);")));
    layout->addWidget(caption);
    body->setParent(box);
    layout->addWidget(body);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

} // namespace

QWidget* AddEditProductScreen::buildBasicInfo(QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* flow = new FlowLayout(body, 14, 12);
    // The text fields below keep raw pointers into this object, so it must stay at the same
    // address as long as these widgets live.
    ProductFormFields& f = m_state->fields();

    auto* tile = new QToolButton(body);
    tile->setObjectName(QStringLiteral("imageTile"));
    tile->setFixedSize(kImageTile, kImageTile);
    tile->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 8px; }"));
    // Four pixels less than the tile, 80 of 84, so that the picture does not cover the border.
    const QPixmap picture = coverPixmap(f.imageBase64, kImageTile - 4);
    if (!picture.isNull()) {
        tile->setIcon(QIcon(picture));
        tile->setIconSize(QSize(kImageTile - 4, kImageTile - 4));
    } else {
        tile->setText(QStringLiteral("🖼\n") + kv::t(QStringLiteral("image")));
    }
    connect(tile, &QToolButton::clicked, this, &AddEditProductScreen::pickImage);
    if (f.imageBase64) {
        // A child of the tile, so a click on it clears the picture and does not open the file
        // picker. At x = 84 - 22 = 62 and 18 wide it ends 4 pixels from the right edge.
        auto* clear = new QToolButton(tile);
        clear->setObjectName(QStringLiteral("imageClear"));
        clear->setText(QStringLiteral("✕"));
        clear->setStyleSheet(
            themedSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,170); color: white; border-radius: 9px; "
                                       "border: none; font-size: @fontMicro; }")));
        clear->setFixedSize(18, 18);
        clear->move(kImageTile - 22, 4);
        connect(clear, &QToolButton::clicked, this, [this] {
            m_state->fields().imageBase64.reset();
            scheduleRebuild();
        });
    }
    flow->addWidget(tile);

    // The old entries belong to the content being replaced. The order of the addField calls
    // matters: layoutBasicInfo pairs these boxes by position with the widths computed from the
    // same switches.
    m_basicFields.clear();
    const auto addField = [&](QString* holder, const QString& focusName, const QString& labelKey, const QString& hintKey,
                              QWidget* suffix = nullptr) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(*holder, row);
        edit->setObjectName(focusName);
        edit->setStyleSheet(lineStyle());
        if (!hintKey.isEmpty())
            edit->setPlaceholderText(kv::t(hintKey));
        // textEdited reports the user's edits only. Text set by code does not reach the state this
        // way, so such code must write the state itself, as setScannedBarcode does.
        connect(edit, &QLineEdit::textEdited, this, [holder](const QString& text) { *holder = text; });
        connect(edit, &QLineEdit::returnPressed, this, [this, focusName] { moveFocusFrom(focusName); });
        rowLayout->addWidget(edit, 1);
        if (suffix) {
            suffix->setParent(row);
            rowLayout->addWidget(suffix);
        }
        QWidget* box = labelled(body, kv::t(labelKey), row, 0);
        m_basicFields.append(box);
        flow->addWidget(box);
        return box;
    };
    QWidget* nameBox
        = addField(&f.nameEn, ProductFocus::name, QStringLiteral("nameEnglish"), QStringLiteral("productNameHintExample"));
    // Hidden until save answers that the name is missing. Each rebuild makes a fresh, hidden
    // label.
    m_nameError = new QLabel(kv::t(QStringLiteral("required")), nameBox);
    m_nameError->setObjectName(QStringLiteral("nameError"));
    m_nameError->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontCaption;")));
    m_nameError->hide();
    nameBox->layout()->addWidget(m_nameError);
    if (m_switches.showGenericName)
        addField(&f.genericName, ProductFocus::genericName, QStringLiteral("genericName"), QStringLiteral("genericNameHint"));
    auto* scan = new QToolButton;
    scan->setObjectName(QStringLiteral("barcodeScanButton"));
    scan->setIcon(barcodeIcon(ThemeColors::of(this).text));
    scan->setAutoRaise(true);
    scan->setToolTip(kv::t(QStringLiteral("scanBarcode")));
    // A keyboard-wedge scanner types into the focused field: the scan button readies the field so
    // that the scanned text replaces what is there.
    connect(scan, &QToolButton::clicked, this, [this] {
        if (auto* barcode = qobject_cast<QLineEdit*>(control(ProductFocus::barcode))) {
            barcode->setFocus(Qt::OtherFocusReason);
            barcode->selectAll();
        }
    });
    addField(&f.barcode, ProductFocus::barcode, QStringLiteral("barcode"), {}, scan);
    addField(&f.sku, ProductFocus::sku, QStringLiteral("sku"), {});
    if (m_switches.useBatch)
        addField(&f.batch, ProductFocus::batch, QStringLiteral("batchNumberOptional"), QStringLiteral("batchNumberHint"));
    m_basicSection = body;
    return body;
}

QWidget* AddEditProductScreen::buildClassification(QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* flow = new FlowLayout(body, 14, 12);
    ProductFormFields& f = m_state->fields();

    // A picker of one value; a pick sets it and passes the focus on after the event.
    const auto picker =
        [&](const QString& focusName, const QString& label, const QList<std::pair<std::optional<QString>, QString>>& choices,
            const std::optional<QString>& chosen, const QString& hint, std::function<void(const std::optional<QString>&)> onPick,
            const QString& quickModule = {}, std::optional<MasterTable> quickTable = {}) {
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto* combo = new QComboBox(row);
            combo->setObjectName(focusName);
            combo->setPlaceholderText(hint);
            // An index of -1 shows the placeholder. An unset value matches the "none" entry when
            // there is one; a set value matches its own id. A product type that is not in the list
            // stays at -1, since that picker offers no "none".
            int index = -1;
            for (const auto& [value, text] : choices) {
                combo->addItem(text, value ? QVariant(*value) : QVariant());
                if (value == chosen || (!chosen && !value && index < 0))
                    index = combo->count() - 1;
            }
            // A stored id without its row shows "none" (when offered) and stays in the state.
            if (index < 0 && chosen && !choices.isEmpty() && !choices.front().first)
                index = 0;
            combo->setCurrentIndex(index);
            // activated fires for the user's choice only, so setting the index above does not
            // write to the state.
            connect(combo, &QComboBox::activated, this, [this, combo, onPick, focusName](int i) {
                const QVariant data = combo->itemData(i);
                onPick(data.isNull() ? std::nullopt : std::optional<QString>(data.toString()));
                QPointer<AddEditProductScreen> alive(this);
                QTimer::singleShot(0, this, [this, alive, focusName] {
                    if (alive)
                        moveFocusFrom(focusName);
                });
            });
            rowLayout->addWidget(combo, 1);
            // The button needs both a table to add to and the right to add in its module; the
            // product type and currency pickers give no table.
            if (quickTable && canAdd(quickModule)) {
                auto* add = new QToolButton(row);
                add->setObjectName(focusName + QStringLiteral("QuickAdd"));
                add->setText(QStringLiteral("+"));
                add->setToolTip(kv::t(QStringLiteral("add")));
                const MasterTable table = *quickTable;
                connect(add, &QToolButton::clicked, this, [this, table, onPick, focusName] {
                    quickAddMaster(table, [this, onPick, focusName](const QString& id) {
                        // The id goes into the state first. If a rebuild runs before the lists
                        // hold the new row, the picker shows "none" but the id is kept. The focus
                        // is passed by name, because the control it names is replaced by the
                        // rebuild.
                        onPick(id);
                        scheduleRebuild(nextProductFocus(focusName, m_switches, false));
                    });
                });
                rowLayout->addWidget(add);
            }
            QWidget* box = labelled(body, label, row, 230);
            flow->addWidget(box);
            return combo;
        };
    const auto masterChoices = [](const auto& rows) {
        // Works for any row type with id and nameEn. "None" must come first, since the fallback in
        // picker looks at the first entry.
        QList<std::pair<std::optional<QString>, QString>> choices{{std::nullopt, kv::t(QStringLiteral("none"))}};
        for (const auto& row : rows)
            choices.append({row.id, row.nameEn});
        return choices;
    };

    picker(ProductFocus::productType, kv::t(QStringLiteral("productType")),
           {{QStringLiteral("finished_goods"), kv::t(QStringLiteral("finishedGoods"))},
            {QStringLiteral("raw_material"), kv::t(QStringLiteral("rawMaterial"))}},
           f.productType, QString(), [this](const std::optional<QString>& v) {
               // The product type has no empty state, so an empty pick is ignored.
               if (v)
                   m_state->fields().productType = *v;
           });
    // A picker that is switched off is left out, but the id already in the fields stays. The same
    // holds for brand and manufacturer.
    if (m_switches.showCategory)
        picker(
            ProductFocus::category, kv::t(QStringLiteral("category")), masterChoices(m_lists.categories), f.categoryId,
            kv::t(QStringLiteral("none")), [this](const std::optional<QString>& v) { m_state->fields().categoryId = v; },
            QStringLiteral("products.categories"), MasterTable::categories);
    if (m_switches.showBrand)
        picker(
            ProductFocus::brand, kv::t(QStringLiteral("brand")), masterChoices(m_lists.brands), f.brandId,
            kv::t(QStringLiteral("none")), [this](const std::optional<QString>& v) { m_state->fields().brandId = v; },
            QStringLiteral("products.brands"), MasterTable::brands);
    if (m_switches.showManufacturer)
        picker(
            ProductFocus::manufacturer, kv::t(QStringLiteral("manufacturer")), masterChoices(m_lists.manufacturers),
            f.manufacturerId, kv::t(QStringLiteral("none")),
            [this](const std::optional<QString>& v) { m_state->fields().manufacturerId = v; },
            QStringLiteral("products.manufacturers"), MasterTable::manufacturers);
    QList<std::pair<std::optional<QString>, QString>> currencies;
    // There is no "none" here: the entry to preselect comes from chosenCurrencyId, which gets the
    // list and the stored id. A pick only relabels the price fields, so no rebuild is needed.
    for (const CurrencyChoice& c : currencyChoices(m_lists.currencies))
        currencies.append({c.id, c.label});
    picker(ProductFocus::pricingCurrency, kv::t(QStringLiteral("pricingCurrency")), currencies,
           chosenCurrencyId(m_lists.currencies, f.pricingCurrencyId), QString(), [this](const std::optional<QString>& v) {
               m_state->fields().pricingCurrencyId = v;
               refreshPrefixes();
           });
    return body;
}

QWidget* AddEditProductScreen::buildStockRow(QWidget* parent, int index)
{
    // A copy, used to fill the widgets. The handlers hold the key instead of the index or a
    // pointer: removing a row shifts the indexes, while the key still finds its row, or null when
    // it is gone.
    const ProductStockEntry entry = m_state->stockRows().at(index);
    const int key = entry.key;
    const bool first = index == 0;
    // The first row carries the names of the fixed focus order, so Enter can reach it. Later rows
    // are numbered from 1, such as stockQty_1, and are named that way by the actions that focus
    // them.
    const QString warehouseName = first ? QString(ProductFocus::stockWarehouse) : QStringLiteral("stockWarehouse_%1").arg(index);
    const QString qtyName = first ? QString(ProductFocus::stockQty) : QStringLiteral("stockQty_%1").arg(index);

    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("stockRow_%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // A warehouse can be used once. With rows on A and B, the first row offers A but not B, and
    // the other B but not A; the row's own choice is never in the set.
    QSet<QString> taken;
    for (const ProductStockEntry& other : m_state->stockRows())
        if (other.key != key && other.warehouseId)
            taken.insert(*other.warehouseId);
    auto* combo = new QComboBox;
    combo->setObjectName(warehouseName);
    // With no warehouse chosen, or a stored one not in the offered list, the box shows its
    // placeholder.
    int chosen = -1;
    for (const Warehouse& w : m_lists.warehouses) {
        if (taken.contains(w.id))
            continue;
        combo->addItem(w.nameEn + (w.isDefault ? kv::t(QStringLiteral("defaultSuffix")) : QString()), w.id);
        if (entry.warehouseId && *entry.warehouseId == w.id)
            chosen = combo->count() - 1;
    }
    combo->setPlaceholderText(kv::t(combo->count() == 0 ? QStringLiteral("noWarehousesConfigured") : QStringLiteral("select")));
    combo->setCurrentIndex(chosen);
    connect(combo, &QComboBox::activated, this, [this, combo, key, qtyName](int i) {
        // The rebuild takes the picked warehouse out of the other rows' choices and puts back the
        // one given up. The focus then goes to this row's quantity.
        if (ProductStockEntry* e = m_state->stockRow(key))
            e->warehouseId = combo->itemData(i).toString();
        scheduleRebuild(qtyName);
    });
    auto* pickRow = new QWidget;
    auto* pickLayout = new QHBoxLayout(pickRow);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    combo->setParent(pickRow);
    pickLayout->addWidget(combo, 1);
    auto* add = new QToolButton(pickRow);
    add->setObjectName(QStringLiteral("stockQuickAdd_%1").arg(index));
    add->setText(QStringLiteral("+"));
    add->setToolTip(kv::t(QStringLiteral("createWarehouse")));
    // The button is there whatever the user's rights; the right to add a warehouse is tested on
    // the click.
    connect(add, &QToolButton::clicked, this, [this, key] { quickAddWarehouse(key); });
    pickLayout->addWidget(add);
    layout->addWidget(labelled(row, kv::t(QStringLiteral("warehouse")), pickRow, 260));

    auto* qty = new QLineEdit(entry.quantity);
    qty->setObjectName(qtyName);
    qty->setStyleSheet(lineStyle());
    qty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Kept as typed, without parsing; a quantity that is no finite number is reported when saving.
    connect(qty, &QLineEdit::textEdited, this, [this, key](const QString& text) {
        if (ProductStockEntry* e = m_state->stockRow(key))
            e->quantity = text;
    });
    if (first)
        connect(qty, &QLineEdit::returnPressed, this, [this] { moveFocusFrom(ProductFocus::stockQty); });
    layout->addWidget(labelled(row, kv::t(QStringLiteral("quantity")), qty, 160));

    // With a single row there is no remove button, so the user cannot take away the last one.
    if (m_state->stockRows().size() >= 2) {
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("stockRemove_%1").arg(index));
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setToolTip(kv::t(QStringLiteral("removeWarehouse")));
        connect(remove, &QToolButton::clicked, this, [this, key] {
            m_state->removeStockRow(key);
            scheduleRebuild();
        });
        layout->addWidget(remove, 0, Qt::AlignBottom);
    }
    layout->addStretch(1);
    return row;
}

QWidget* AddEditProductScreen::buildPricing(QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    ProductFormFields& f = m_state->fields();

    // Filled by refreshHints, which rebuild calls once all sections stand. The same goes for the
    // stock and unit chain hints, and for the prefix labels with refreshPrefixes.
    m_priceHint = new QLabel(body);
    m_priceHint->setObjectName(QStringLiteral("pricePerUnitHint"));
    m_priceHint->setStyleSheet(mutedStyle(11.5));
    column->addWidget(m_priceHint);

    auto* prices = new QWidget(body);
    auto* flow = new FlowLayout(prices, 14, 12);
    m_pricePrefixes.clear();
    // prefixed marks money fields, which get a currency label; the low-stock threshold is a
    // quantity and gets none. The text is stored unparsed, so a half-typed number is no error yet.
    const auto numberField
        = [&](QString* holder, const QString& focusName, const QString& labelKey, const QString& hint, bool prefixed) {
              auto* row = new QWidget;
              auto* rowLayout = new QHBoxLayout(row);
              rowLayout->setContentsMargins(0, 0, 0, 0);
              rowLayout->setSpacing(2);
              if (prefixed) {
                  auto* prefix = new QLabel(row);
                  prefix->setObjectName(focusName + QStringLiteral("Prefix"));
                  m_pricePrefixes.append(prefix);
                  rowLayout->addWidget(prefix);
              }
              auto* edit = new QLineEdit(*holder, row);
              edit->setObjectName(focusName);
              edit->setPlaceholderText(hint);
              edit->setStyleSheet(lineStyle());
              connect(edit, &QLineEdit::textEdited, this, [holder](const QString& text) { *holder = text; });
              connect(edit, &QLineEdit::returnPressed, this, [this, focusName] { moveFocusFrom(focusName); });
              rowLayout->addWidget(edit, 1);
              flow->addWidget(labelled(prices, kv::t(labelKey), row, 200));
          };
    // A role that cannot see costs keeps the stored purchase price without seeing it.
    if (canSeeCost(m_state->environment().permissions))
        numberField(&f.purchasePrice, ProductFocus::purchasePrice, QStringLiteral("purchasePrice"), QStringLiteral("0.00"), true);
    numberField(&f.sellingPrice, ProductFocus::sellingPrice, QStringLiteral("sellingPrice"), QStringLiteral("0.00"), true);
    numberField(&f.lowStock, ProductFocus::lowStock, QStringLiteral("lowStockThreshold"), QStringLiteral("5"), false);
    column->addWidget(prices);

    m_stockHint = new QLabel(body);
    m_stockHint->setObjectName(QStringLiteral("stockUnitHint"));
    m_stockHint->setStyleSheet(mutedStyle(11));
    column->addWidget(m_stockHint);
    for (int i = 0; i < m_state->stockRows().size(); ++i)
        column->addWidget(buildStockRow(body, i));
    // Offered while there are fewer rows than warehouses, since each row needs its own: three
    // warehouses and two rows show the button, three rows hide it. The cast keeps the comparison
    // signed on both sides.
    if (!m_lists.warehouses.empty() && m_state->stockRows().size() < qsizetype(m_lists.warehouses.size())) {
        auto* addRow = new QPushButton(QStringLiteral("+ ") + kv::t(QStringLiteral("addWarehouse")), body);
        addRow->setObjectName(QStringLiteral("addStockRowButton"));
        addRow->setFlat(true);
        connect(addRow, &QPushButton::clicked, this, [this] {
            // The focus name counts on the new row being the last: going from one row to two, it
            // is stockWarehouse_1.
            const int key = m_state->addStockRow();
            Q_UNUSED(key);
            scheduleRebuild(QStringLiteral("stockWarehouse_%1").arg(m_state->stockRows().size() - 1));
        });
        column->addWidget(addRow, 0, Qt::AlignRight);
    }
    return body;
}

QWidget* AddEditProductScreen::buildUnits(QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* pickers = new QWidget(body);
    auto* flow = new FlowLayout(pickers, 14, 12);
    ProductFormFields& f = m_state->fields();
    const bool quick = canAdd(QStringLiteral("products.units"));

    const auto unitPicker = [&](std::optional<QString>* holder, const QString& focusName, const QString& label) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* combo = new QComboBox(row);
        combo->setObjectName(focusName);
        combo->addItem(kv::t(QStringLiteral("none")), QVariant());
        // Index 0 is "none" and also what a unit id missing from the lists shows; the id itself
        // stays in the state until the user picks.
        int index = 0;
        for (const Unit& unit : m_lists.units) {
            combo->addItem(unit.nameEn, unit.id);
            if (*holder && *holder == unit.id)
                index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
        // Shared by the combo box and the quick-add button. holder is a pointer into the state's
        // fields, and the hints are redrawn at once because they are worked out from those fields.
        const auto pick = [this, holder, focusName](const std::optional<QString>& id) {
            *holder = id;
            refreshHints();
        };
        connect(combo, &QComboBox::activated, this, [this, combo, pick, focusName](int i) {
            const QVariant data = combo->itemData(i);
            pick(data.isNull() ? std::nullopt : std::optional<QString>(data.toString()));
            QPointer<AddEditProductScreen> alive(this);
            QTimer::singleShot(0, this, [this, alive, focusName] {
                if (alive)
                    moveFocusFrom(focusName);
            });
        });
        rowLayout->addWidget(combo, 1);
        if (quick) {
            auto* add = new QToolButton(row);
            add->setObjectName(focusName + QStringLiteral("QuickAdd"));
            add->setText(QStringLiteral("+"));
            add->setToolTip(kv::t(QStringLiteral("add")));
            connect(add, &QToolButton::clicked, this, [this, pick, focusName] {
                quickAddMaster(MasterTable::units, [this, pick, focusName](const QString& id) {
                    // The hints redrawn by pick can lack the new unit's name while the lists do
                    // not hold it yet; a rebuild after the lists arrive draws them again.
                    pick(id);
                    scheduleRebuild(nextProductFocus(focusName, m_switches, false));
                });
            });
            rowLayout->addWidget(add);
        }
        flow->addWidget(labelled(pickers, label, row, 210));
    };
    const auto factorField = [&](QString* holder, const QString& focusName, const QString& labelKey) {
        auto* edit = new QLineEdit(*holder);
        edit->setObjectName(focusName);
        edit->setPlaceholderText(QStringLiteral("1"));
        edit->setStyleSheet(lineStyle());
        connect(edit, &QLineEdit::textEdited, this, [this, holder](const QString& text) {
            *holder = text;
            refreshHints();
        });
        connect(edit, &QLineEdit::returnPressed, this, [this, focusName] { moveFocusFrom(focusName); });
        flow->addWidget(labelled(pickers, kv::t(labelKey), edit, 150));
    };
    // Only the second and third unit have a factor; the first is the one they are counted against.
    unitPicker(&f.unit1Id, ProductFocus::unit1, kv::t(QStringLiteral("unit1Largest")));
    unitPicker(&f.unit2Id, ProductFocus::unit2,
               kv::t(QStringLiteral("unitLevelN"), {{QStringLiteral("n"), QStringLiteral("2")}}));
    factorField(&f.unit2Factor, ProductFocus::unit2Factor, QStringLiteral("unit2PerUnit1"));
    unitPicker(&f.unit3Id, ProductFocus::unit3,
               kv::t(QStringLiteral("unitLevelN"), {{QStringLiteral("n"), QStringLiteral("3")}}));
    factorField(&f.unit3Factor, ProductFocus::unit3Factor, QStringLiteral("unit3PerUnit1"));
    column->addWidget(pickers);
    m_chainHint = new QLabel(body);
    m_chainHint->setObjectName(QStringLiteral("unitChainHint"));
    m_chainHint->setWordWrap(true);
    m_chainHint->setStyleSheet(mutedStyle(11.5));
    column->addWidget(m_chainHint);
    return body;
}

QWidget* AddEditProductScreen::buildExpiry(QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* flow = new FlowLayout(body, 14, 12);
    ProductFormFields& f = m_state->fields();
    if (m_switches.useImei) {
        auto* toggle = new QWidget(body);
        auto* layout = new QVBoxLayout(toggle);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(kv::t(QStringLiteral("trackImei")), toggle);
        box->setObjectName(QStringLiteral("trackImeiToggle"));
        box->setChecked(f.trackImei);
        connect(box, &QCheckBox::toggled, this, [this](bool on) { m_state->fields().trackImei = on; });
        layout->addWidget(box);
        auto* desc = new QLabel(kv::t(QStringLiteral("trackImeiDesc")), toggle);
        desc->setWordWrap(true);
        desc->setStyleSheet(mutedStyle(11));
        layout->addWidget(desc);
        toggle->setFixedWidth(280);
        flow->addWidget(toggle);
    }
    if (m_switches.useExpiry) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* date = new QPushButton(f.expiryDate ? dateText(*f.expiryDate) : kv::t(QStringLiteral("noExpiryDate")), row);
        date->setObjectName(QStringLiteral("expiryDateBox"));
        date->setFlat(true);
        date->setStyleSheet(QStringLiteral("text-align: left; border-bottom: 1px solid palette(mid); padding: 4px;"));
        connect(date, &QPushButton::clicked, this, &AddEditProductScreen::pickExpiryDate);
        layout->addWidget(date, 1);
        // Both this button and the alert picker depend on a date being set, which is why
        // setExpiryDate asks for a rebuild.
        if (f.expiryDate) {
            auto* clear = new QToolButton(row);
            clear->setObjectName(QStringLiteral("expiryClear"));
            clear->setText(QStringLiteral("✕"));
            clear->setAutoRaise(true);
            connect(clear, &QToolButton::clicked, this, [this] { setExpiryDate(std::nullopt); });
            layout->addWidget(clear);
        }
        auto* calendar = new QToolButton(row);
        calendar->setAutoRaise(true);
        calendar->setIcon(calendarIcon(ThemeColors::of(this).muted));
        connect(calendar, &QToolButton::clicked, this, &AddEditProductScreen::pickExpiryDate);
        layout->addWidget(calendar);
        flow->addWidget(labelled(body, kv::t(QStringLiteral("expiryDateOptional")), row, 220));
        if (f.expiryDate) {
            auto* months = new QComboBox;
            months->setObjectName(ProductFocus::alertMonths);
            // The entry for n months sits at index n - 1, which the selection below relies on.
            for (int n = 1; n <= 6; ++n)
                months->addItem(QString::number(n) + u' ' + kv::t(n == 1 ? QStringLiteral("month") : QStringLiteral("months")),
                                n);
            // Text that is no whole number counts as one month; a value beyond six shows no choice.
            bool whole = false;
            int current = f.alertMonths.trimmed().toInt(&whole);
            if (!whole)
                current = 1;
            // " 3 " is trimmed and selects index 2, "abc" counts as 1 and selects index 0, and 9
            // selects nothing. The text in the state changes only when the user picks.
            months->setCurrentIndex(current >= 1 && current <= 6 ? current - 1 : -1);
            connect(months, &QComboBox::activated, this, [this, months](int i) {
                m_state->fields().alertMonths = QString::number(months->itemData(i).toInt());
                QPointer<AddEditProductScreen> alive(this);
                QTimer::singleShot(0, this, [this, alive] {
                    if (alive)
                        moveFocusFrom(ProductFocus::alertMonths);
                });
            });
            flow->addWidget(labelled(body, kv::t(QStringLiteral("alertMonths")), months, 160));
        }
    }
    // Built whatever the switches say, so this section is never empty and focusing the details
    // after a date pick finds its target.
    auto* details = new QLineEdit(f.details);
    details->setObjectName(ProductFocus::details);
    details->setPlaceholderText(kv::t(QStringLiteral("detailsHint")));
    details->setStyleSheet(lineStyle());
    connect(details, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->fields().details = text; });
    connect(details, &QLineEdit::returnPressed, this, [this] { moveFocusFrom(ProductFocus::details); });
    flow->addWidget(labelled(body, kv::t(QStringLiteral("detailsOptional")), details, 420));
    return body;
}

QWidget* AddEditProductScreen::buildCustomFields(QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* flow = new FlowLayout(body, 14, 12);
    ProductFormFields& f = m_state->fields();
    QString* holders[] = {&f.custom1, &f.custom2, &f.custom3};
    const QLatin1String names[] = {ProductFocus::custom1, ProductFocus::custom2, ProductFocus::custom3};
    // The state has three such fields, so a larger count from the switches is cut to 3; 0 or less
    // builds none.
    const int count = std::min(3, m_switches.customFieldCount);
    for (int k = 0; k < count; ++k) {
        // Copied out of the local array: the handlers outlive it and may keep only the pointer
        // into the state's fields.
        QString* holder = holders[k];
        const QString focusName = names[k];
        auto* edit = new QLineEdit(*holder);
        edit->setObjectName(focusName);
        edit->setStyleSheet(lineStyle());
        connect(edit, &QLineEdit::textEdited, this, [holder](const QString& text) { *holder = text; });
        connect(edit, &QLineEdit::returnPressed, this, [this, focusName] { moveFocusFrom(focusName); });
        flow->addWidget(labelled(body, m_switches.customFieldLabels.value(k), edit, 260));
    }
    return body;
}

void AddEditProductScreen::rebuild()
{
    // Cleared first, so a request made while the build runs schedules another rebuild.
    m_rebuildPending = false;
    QString focusName = m_focusAfterRebuild;
    m_focusAfterRebuild.clear();
    // Without an explicit wish, the control that has the focus now is remembered by name and found
    // again in the new content. Focus outside the content, on the save button for example, is left
    // alone.
    if (focusName.isEmpty() && m_content) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && m_content->isAncestorOf(focused))
            focusName = focused->objectName();
    }
    // Read before the old content goes, so that the form does not jump to the top.
    const int scrollValue = m_content ? m_scroll->verticalScrollBar()->value() : 0;

    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("productFormContent"));
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(16, 16, 16, 24);
    auto* content = new QWidget(outer);
    content->setMaximumWidth(kMaxContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    centre->addStretch(0);
    centre->addWidget(content, 1);
    centre->addStretch(0);

    // build points to one of the build functions. It runs with the frame as parent and must return
    // a new widget each time, because the previous one dies with the old content.
    const auto section = [&](const QString& key, QWidget* (AddEditProductScreen::*build)(QWidget*)) {
        auto* frame = new QFrame(content);
        frame->setObjectName(QStringLiteral("section_") + key);
        frame->setStyleSheet(QStringLiteral("QFrame#section_%1 { border: 1px solid palette(mid); border-radius: 10px; "
                                            "background: palette(alternate-base); }")
                                 .arg(key));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(16, 12, 16, 14);
        layout->setSpacing(10);
        auto* title = new QLabel(kv::t(key), frame);
        title->setStyleSheet(themedSheet(QStringLiteral("font-weight: 700; font-size: @fontBodyLarge;")));
        layout->addWidget(title);
        layout->addWidget((this->*build)(frame));
        column->addWidget(frame);
    };
    section(QStringLiteral("basicInfo"), &AddEditProductScreen::buildBasicInfo);
    section(QStringLiteral("classification"), &AddEditProductScreen::buildClassification);
    section(QStringLiteral("pricingAndInventory"), &AddEditProductScreen::buildPricing);
    section(QStringLiteral("unitsAndConversions"), &AddEditProductScreen::buildUnits);
    section(QStringLiteral("expiryAndDetails"), &AddEditProductScreen::buildExpiry);
    if (m_switches.customFieldCount >= 1)
        section(QStringLiteral("customFieldsCount"), &AddEditProductScreen::buildCustomFields);
    column->addStretch(1);

    // By now the build functions have pointed the members at the new labels and boxes, so deleting
    // the old content leaves none of them on a dead widget.
    m_content = outer;
    m_scroll->setWidget(outer); // deletes the old content
    // These three need the sections in place, since hints and prefixes belong to different ones
    // and the widths of the basic fields are still open.
    refreshHints();
    refreshPrefixes();
    layoutBasicInfo();
    m_scroll->verticalScrollBar()->setValue(scrollValue);
    if (!focusName.isEmpty())
        if (QWidget* target = control(focusName))
            target->setFocus(Qt::OtherFocusReason);
}

void AddEditProductScreen::layoutBasicInfo()
{
    if (!m_basicSection || m_basicFields.isEmpty())
        return;
    // The section's content width: the screen less the scroll area's and the section's margins.
    const int viewport = m_scroll->viewport()->width();
    // Less the frame's border on both sides.
    const int contentWidth = std::min(kMaxContentWidth, viewport - 32) - 32 - 4;
    // With a viewport of 1000 the content gets min(1180, 968) - 36 = 932; from 1212 up it stays at
    // 1144. The widths are paired with the boxes by position, and the shorter list ends the loop.
    const QList<int> widths = basicInfoWidths(contentWidth, basicInfoFields(m_switches));
    for (qsizetype i = 0; i < m_basicFields.size() && i < widths.size(); ++i)
        if (m_basicFields[i])
            m_basicFields[i]->setFixedWidth(widths[i]);
}

void AddEditProductScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBasicInfo();
}

bool AddEditProductScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport can change width without the screen doing so, for example when the scroll bar
    // appears. The event is passed on, because the scroll area needs it too.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutBasicInfo();
    return QWidget::eventFilter(watched, event);
}

void AddEditProductScreen::refreshHints()
{
    const UnitHierarchy units = m_state->unitHierarchy();
    const UnitNameOf names = unitNames();
    if (m_chainHint) {
        // With no chain to describe, an example takes its place, while the price and stock hints
        // below vanish when they are empty.
        const QString chain = unitChainHint(units, names);
        m_chainHint->setText(chain.isEmpty() ? kv::t(QStringLiteral("unitChainExample")) : chain);
    }
    if (m_priceHint) {
        m_priceHint->setText(pricePerUnitHint(units, names));
        m_priceHint->setVisible(!m_priceHint->text().isEmpty());
    }
    if (m_stockHint) {
        m_stockHint->setText(stockUnitHint(units, names));
        m_stockHint->setVisible(!m_stockHint->text().isEmpty());
    }
}

void AddEditProductScreen::refreshPrefixes()
{
    const CatalogueEnvironment& env = m_state->environment();
    QString base;
    // A base symbol that cannot be read counts as empty, so the price fields stay usable.
    try {
        base = env.baseSymbol ? env.baseSymbol() : QString();
    } catch (const std::exception&) {
        base.clear();
    }
    const std::vector<Currency> sorted = env.currencies ? env.currencies() : std::vector<Currency>{};
    const QString prefix = priceSymbolPrefix(base, sorted, m_state->fields().pricingCurrencyId);
    // Labels of a replaced form turn null in their QPointer and are passed over. An empty prefix
    // hides the label, so it leaves no gap in front of the field.
    for (const QPointer<QLabel>& label : m_pricePrefixes)
        if (label) {
            label->setText(prefix);
            label->setVisible(!prefix.isEmpty());
        }
}

void AddEditProductScreen::save()
{
    // The button and the Enter order both lead here, so a second call during a save is turned
    // away.
    if (m_state->saving())
        return;
    if (m_nameError)
        m_nameError->hide();
    // The button makes way for the spinner and is back before the outcome is looked at, so each
    // early return below leaves the form usable.
    m_saveButton->hide();
    m_spinner->show();
    const ProductSaveOutcome outcome = m_state->save();
    m_spinner->hide();
    m_saveButton->show();
    using Kind = ProductSaveOutcome::Kind;
    switch (outcome.kind) {
    // Nothing is reported here for these two: the form simply stays as it is.
    case Kind::busy:
    case Kind::refused:
        return;
    case Kind::nameRequired:
        if (m_nameError)
            m_nameError->show();
        if (QWidget* name = control(ProductFocus::name))
            name->setFocus(Qt::OtherFocusReason);
        return;
    // outcome.detail is the label key of the offending field. It names the field in the message
    // and, through the table, the control to focus; a new numeric field needs an entry here as
    // well.
    case Kind::notFinite: {
        AppNotify::error(kv::t(QStringLiteral("error")),
                         kv::t(QStringLiteral("numberNotFinite"), {{QStringLiteral("field"), kv::t(outcome.detail)}}));
        static const QHash<QString, QString> fieldOfLabel{{QStringLiteral("purchasePrice"), ProductFocus::purchasePrice},
                                                          {QStringLiteral("sellingPrice"), ProductFocus::sellingPrice},
                                                          {QStringLiteral("lowStockThreshold"), ProductFocus::lowStock},
                                                          {QStringLiteral("unit2PerUnit1"), ProductFocus::unit2Factor},
                                                          {QStringLiteral("unit3PerUnit1"), ProductFocus::unit3Factor},
                                                          {QStringLiteral("alertMonths"), ProductFocus::alertMonths},
                                                          {QStringLiteral("quantity"), ProductFocus::stockQty}};
        if (QWidget* field = control(fieldOfLabel.value(outcome.detail)))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    case Kind::warehouseRequired:
        AppNotify::error(kv::t(QStringLiteral("selectWarehouse")), kv::t(QStringLiteral("productWarehouseRequired")));
        if (QWidget* picker = control(ProductFocus::stockWarehouse))
            picker->setFocus(Qt::OtherFocusReason);
        return;
    case Kind::failed:
        AppNotify::error(kv::t(QStringLiteral("error")) + QStringLiteral(": ") + outcome.detail);
        return;
    case Kind::saved:
        break;
    }
    // Chosen before the state is reloaded, so that it speaks of the product just saved.
    const QString message = kv::t(m_state->isEdit() ? QStringLiteral("productUpdated") : QStringLiteral("productCreated"));
    const AddEditProductOptions& opened = m_state->options();
    if (opened.asDialog) {
        // Set before the signal goes out: saved closes the dialog, and show reads the product
        // after exec returns.
        m_saved = outcome.product;
        if (outcome.product)
            emit saved(*outcome.product);
    } else {
        m_state->environment().go(QStringLiteral("/products"));
        // The hub's tab stays where it is: it starts on a new product, so that a second save
        // cannot store the same product twice.
        if (opened.embedded) {
            // The widgets still show the saved product until the rebuild reads the reloaded state.
            m_state->reload();
            scheduleRebuild(ProductFocus::name);
        }
    }
    AppNotifyOptions options;
    options.durationMs = 3000;
    AppNotify::success(message, options);
}

void AddEditProductScreen::pickImage()
{
    const QString filter = imageFileFilter({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                            QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")});
    const QString path = pickFileToOpen(this, kv::t(QStringLiteral("image")), filter, PickedKind::image);
    if (!path.isEmpty())
        pickImageFrom(path);
}

void AddEditProductScreen::pickImageFrom(const QString& path)
{
    // A picture that was taken needs a rebuild, because the tile and its clear button are made
    // from the fields. An unreadable file ends without a message.
    switch (m_state->pickImageFile(path)) {
    case ImagePick::taken:
        scheduleRebuild();
        break;
    case ImagePick::tooLarge:
        AppNotify::error(kv::t(QStringLiteral("imageTooLarge")));
        break;
    case ImagePick::unreadable:
        break;
    }
}

void AddEditProductScreen::setExpiryDate(const std::optional<QDate>& date)
{
    // The date is stored as the first moment of its day in local time, so dateText reads the same
    // calendar day back. An empty date clears it.
    m_state->fields().expiryDate = date ? std::optional<QDateTime>(date->startOfDay()) : std::nullopt;
    scheduleRebuild();
}

void AddEditProductScreen::pickExpiryDate()
{
    OwnedDialog<QDialog> dialog(this);
    dialog->setObjectName(QStringLiteral("expiryDateDialog"));
    // The picker is dark whatever the application's theme.
    const AppTheme dark = AppTheme::dark();
    dialog->setPalette(dark.palette);
    dialog->setStyleSheet(dark.styleSheet);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* calendar = new QCalendarWidget(dialog.get());
    calendar->setMinimumDate(QDate(2000, 1, 1));
    calendar->setMaximumDate(QDate(2100, 1, 1));
    const auto& current = m_state->fields().expiryDate;
    calendar->setSelectedDate(current ? current->date() : QDate::currentDate());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The weekday row takes its colours from the text format, not from the palette.
    QTextCharFormat weekdays;
    weekdays.setBackground(dark.palette.color(QPalette::Window));
    weekdays.setForeground(dark.palette.color(QPalette::WindowText));
    calendar->setHeaderTextFormat(weekdays);
    // Six weeks and the weekday row whole: the dark sheet's padding outgrows the calendar's hint.
    calendar->ensurePolished();
    // The minimum is 18 by 15 line heights: a line of 16 pixels gives 288 by 240. The style has to
    // be applied first, or the font height could be that of the unstyled widget.
    const int line = calendar->fontMetrics().height();
    calendar->setMinimumSize(calendar->sizeHint().expandedTo(QSize(line * 18, line * 15)));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(dialog.get());
    buttons->addButton(kv::t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
    buttons->addButton(kv::t(QStringLiteral("ok")), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    // Enter or a double-click on a day confirms it without the OK button.
    connect(calendar, &QCalendarWidget::activated, dialog.get(), &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setExpiryDate(calendar->selectedDate());
    // setExpiryDate queues a rebuild with no delay. The 100 ms let it run first, so that the focus
    // lands on the new details field and not on one about to be deleted.
    focusLater(ProductFocus::details, 100);
}

void AddEditProductScreen::setScannedBarcode(const QString& text)
{
    // Both steps are needed: setText does not emit textEdited, so the field alone would leave the
    // state behind. Before the content is built, the state alone is enough.
    m_state->fields().barcode = text;
    if (auto* barcode = qobject_cast<QLineEdit*>(control(ProductFocus::barcode)))
        barcode->setText(text);
}

void AddEditProductScreen::quickAddMaster(MasterTable table, const std::function<void(const QString&)>& onCreated)
{
    // The module names the right to test and the type tells the dialog what to ask for. A table
    // without an entry would fall back to default values, so each table passed in must be listed.
    static const QHash<int, std::pair<QString, MasterDataType>> kinds{
        {int(MasterTable::categories), {QStringLiteral("products.categories"), MasterDataType::category}},
        {int(MasterTable::brands), {QStringLiteral("products.brands"), MasterDataType::brand}},
        {int(MasterTable::manufacturers), {QStringLiteral("products.manufacturers"), MasterDataType::manufacturer}},
        {int(MasterTable::units), {QStringLiteral("products.units"), MasterDataType::unit}},
    };
    const auto [module, type] = kinds.value(int(table));
    const PermissionState* rights = m_state->environment().permissions;
    // Tested again at the click, since the rights can have changed after the button was built.
    if (!rights || !guardPermission(*rights, PermAction::add, module))
        return;
    // The dialog gets a function that hands the names to the state and returns its answer, the new
    // id. onCreated runs only for a non-empty id, so after a cancel the picker keeps its value.
    const std::optional<QVariant> created = CreateMasterDataDialog::show(
        this, [this, table](const MasterDataNames& names) { return QVariant(m_state->addMasterData(table, names)); }, type);
    if (created && !created->toString().isEmpty())
        onCreated(created->toString());
}

void AddEditProductScreen::quickAddWarehouse(int rowKey)
{
    const PermissionState* rights = m_state->environment().permissions;
    if (!rights || !guardPermission(*rights, PermAction::add, QStringLiteral("products.warehouses")))
        return;
    const auto db = database();
    if (!db)
        return;
    const std::optional<QuickWarehouse> created = CreateWarehouseDialog::show(this, *db, m_state->environment().tenant());
    if (!created)
        return;
    m_state->environment().push();
    int index = 0;
    // Turns the key into the row's present position, which the focus name is built from. Position
    // 0 has the fixed name, position 2 gives stockQty_2.
    for (const ProductStockEntry& entry : m_state->stockRows()) {
        if (entry.key == rowKey)
            break;
        ++index;
    }
    // The row may be gone by the time the dialog closes, hence the test.
    if (ProductStockEntry* entry = m_state->stockRow(rowKey))
        entry->warehouseId = created->id;
    scheduleRebuild(index == 0 ? QString(ProductFocus::stockQty) : QStringLiteral("stockQty_%1").arg(index));
}

// Builds the dialog without showing it; the caller must delete it when done, as show does. With a
// context it becomes a child of that widget's window.
QDialog* AddEditProductScreen::createDialog(QWidget* context, CatalogueEnvironment env, const QString& initialName,
                                            bool focusPurchasePrice)
{
    QWidget* window = context ? context->window() : nullptr;
    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("productFormDialog"));
    dialog->setModal(true);
    dialog->setWindowTitle(kv::t(QStringLiteral("addProduct")));
    const QSize area = window
        ? window->size()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(1280, 800));
    // Takes 94 percent of the area within fixed limits. A window of 1600 by 1000 gives 1180 by
    // 940, and the insets below become (1600 - 1180) / 2 = 210 and (1000 - 940) / 2 = 30. On a
    // small window the minimum insets of 16 and 24 take over.
    const int maxWidth = std::clamp(int(area.width() * 0.94), 320, 1180);
    const int maxHeight = std::max(320, int(area.height() * 0.94));
    auto* outer = new QVBoxLayout(dialog);
    if (window) {
        // Drawn over the window that opened it, as a sheet: the card with its rounded corners
        // keeps 16 from the window's sides and 24 from its top and bottom; a click beside the
        // card does nothing.
        dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // Together with the transparent style sheet below, this leaves only the card painted, and
        // the window stays visible around it.
        dialog->setAttribute(Qt::WA_TranslucentBackground);
        dialog->setStyleSheet(QStringLiteral("QDialog#productFormDialog { background: transparent; }"));
        dialog->setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), area));
        const int sideInset = std::max(16, (area.width() - maxWidth) / 2);
        const int endInset = std::max(24, (area.height() - maxHeight) / 2);
        outer->setContentsMargins(sideInset, endInset, sideInset, endInset);
    } else {
        outer->setContentsMargins(0, 0, 0, 0);
        dialog->resize(maxWidth, maxHeight);
    }
    const ThemeColors colors = ThemeColors::of(window ? window : dialog);
    auto* card = new QFrame(dialog);
    card->setObjectName(QStringLiteral("productFormCard"));
    card->setMaximumSize(maxWidth, maxHeight);
    card->setStyleSheet(QStringLiteral("QFrame#productFormCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(colors.surface.name(), colors.border.name()));
    outer->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    // The form keeps clear of the rounded corners.
    layout->setContentsMargins(0, 8, 0, 8);
    AddEditProductOptions options;
    options.initialName = initialName;
    options.focusPurchasePrice = focusPurchasePrice;
    // asDialog makes a successful save emit saved instead of going to the product list, which the
    // connection to accept below relies on.
    options.asDialog = true;
    auto* form = new AddEditProductScreen(std::move(env), options, card);
    layout->addWidget(form);
    connect(form, &AddEditProductScreen::closeRequested, dialog, &QDialog::reject);
    connect(form, &AddEditProductScreen::saved, dialog, &QDialog::accept);
    return dialog;
}

std::optional<Product> AddEditProductScreen::show(QWidget* context, CatalogueEnvironment env, const QString& initialName,
                                                  bool focusPurchasePrice)
{
    // Asked before the form is built. Without a permission state the answer is no.
    if (!env.permissions || !guardPermission(*env.permissions, PermAction::add, AddEditProductState::kModule))
        return std::nullopt;
    QDialog* dialog = createDialog(context, std::move(env), initialName, focusPurchasePrice);
    dialog->exec();
    std::optional<Product> product;
    // The result of exec is not looked at: the form holds a product only after a successful save,
    // so a cancel gives an empty optional. It must be read before the dialog is deleted, as the
    // form dies with it.
    if (auto* form = dialog->findChild<AddEditProductScreen*>())
        product = form->savedProduct();
    delete dialog;
    return product;
}
