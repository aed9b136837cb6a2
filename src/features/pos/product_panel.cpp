/*
 * Builds the selling screen's product side: a search row, a strip of category buttons and a stack
 * that shows placeholders, the empty page or the grid. Data comes in through the set and patch
 * methods, which pass it to m_state, tell m_model what to redraw and let showCurrent pick the
 * page. User input goes out through m_hooks; typed text does not filter here, the list narrows
 * when setFilter is called with it. Submitted text goes to m_state, which answers through the
 * hooks set in the constructor. Big product lists are prepared on a pool thread by the builder
 * from pooledLookupBuilder.
 */
#include "features/pos/product_panel.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/pos/barcode_scan_sheet.h"
#include "features/pos/pos_queries.h"
#include "features/pos/product_grid.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/shimmer_loading.h"

#include <QAction>
#include <QApplication>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rhombus is the lid; the polyline below is left open because the lid already draws the two
// upper edges, and the last line is the front corner.
QPixmap boxPicture(const QColor& colour)
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(QPolygonF({{48, 14}, {80, 30}, {48, 46}, {16, 30}}));
    painter.drawPolyline(QPolygonF({{16, 30}, {16, 66}, {48, 82}, {80, 66}, {80, 30}}));
    painter.drawLine(QPointF(48, 46), QPointF(48, 82));
    return pixmap;
}

QIcon searchIcon(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(5, 5, 16, 16));
    painter.drawLine(QPointF(19, 19), QPointF(27, 27));
    return QIcon(pixmap);
}

QWidget* placeholderTiles()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setSpacing(8);
    for (int i = 0; i < 8; ++i) {
        auto* tile = new QWidget;
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(new ShimmerLoading(std::nullopt, 110, 8));
        column->addWidget(new ShimmerLoading(std::nullopt, 12, 4));
        column->addWidget(new ShimmerLoading(std::nullopt, 12, 4));
        // Two rows of four: tile 5 lands in row 1, column 1.
        grid->addWidget(tile, i / 4, i % 4);
    }
    // Row 2 holds no tile and takes the spare height, so the placeholders stay at the top instead
    // of spreading out.
    grid->setRowStretch(2, 1);
    return page;
}

} // namespace

ProductPanelState::LookupBuilder pooledLookupBuilder(QObject* owner)
{
    // A pool thread makes the look-ups and later frees the replaced ones; the watcher, a child
    // of the owner, hands them over only while the owner lives.
    return [owner](std::function<ProductPanelState::Lookup()> make,
                   std::function<ProductPanelState::Lookup(ProductPanelState::Lookup)> take) {
        // A QPromise can be moved but not copied, so a shared pointer keeps it alive for the pool
        // job after this function has returned.
        auto promise = std::make_shared<QPromise<ProductPanelState::Lookup>>();
        auto* watcher = new QFutureWatcher<ProductPanelState::Lookup>(owner);
        // Connected before setFuture, so a job that ends quickly cannot finish unnoticed. With the
        // owner as context, take runs on the owner's thread, where it may touch the panel's state.
        QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, take = std::move(take)] {
            watcher->deleteLater();
            // A future can finish without a result when it was cancelled, and takeResult needs one
            // to take.
            if (watcher->future().resultCount() == 0)
                return;
            auto replaced = std::make_shared<ProductPanelState::Lookup>(take(watcher->future().takeResult()));
            // take returns the look-ups no longer needed: the replaced ones, or the new ones if
            // they came too late. The pointer is moved into the job so that no reference stays
            // here and the freeing of a long list does not hold up this thread.
            QThreadPool::globalInstance()->start([replaced = std::move(replaced)]() mutable { replaced.reset(); });
        });
        watcher->setFuture(promise->future());
        promise->start();
        QThreadPool::globalInstance()->start([promise, make = std::move(make)] {
            promise->addResult(make());
            promise->finish();
        });
    };
}

// The database may be null: the panel then has no unit names and no categories of its own. Each
// hook may be empty too, so they are tested before a call.
ProductPanel::ProductPanel(std::shared_ptr<AppDatabase> db, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_db(std::move(db))
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("productPanel"));
    const ThemeColors colors = ThemeColors::of(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("posSearch"));
    m_search->setPlaceholderText(kv::t(QStringLiteral("scanBarcode")));
    m_search->addAction(searchIcon(colors.muted), QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    // The filter sees Enter and Tab before the field does, so a Tab sent after a scanned code can
    // be taken as a submit instead of moving the focus.
    m_search->installEventFilter(this);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("posSearchClear"));
    m_clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    m_clear->setAutoRaise(true);
    // The buttons of this panel take no focus on a click, so typing and scanning go on in the
    // search field.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setVisible(false);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clearSearch();
        refocusSearch();
    });
    m_scan = new BarcodeScanButton([this](const QString& code) { submit(code); });
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clear);
    searchRow->addWidget(m_scan);
    layout->addLayout(searchRow);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_hooks.onQueryChanged)
            m_hooks.onQueryChanged(text);
    });

    m_strip = new QScrollArea;
    m_strip->setObjectName(QStringLiteral("categoryStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setWidgetResizable(true);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setFixedHeight(44);
    auto* pills = new QWidget;
    m_pills = new QHBoxLayout(pills);
    m_pills->setContentsMargins(12, 0, 12, 0);
    m_pills->setSpacing(6);
    m_strip->setWidget(pills);
    m_strip->setVisible(false);
    layout->addWidget(m_strip);

    m_stack = new QStackedWidget;
    m_loading = placeholderTiles();
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("productsEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch();
    auto* box = new QLabel;
    box->setPixmap(boxPicture(colors.muted));
    box->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(box);
    m_emptyText = new QLabel;
    m_emptyText->setObjectName(QStringLiteral("productsEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyColumn->addWidget(m_emptyText);
    m_addAsNew = new QPushButton;
    m_addAsNew->setObjectName(QStringLiteral("addAsNewProduct"));
    m_addAsNew->setStyleSheet(themedSheet(QStringLiteral(
        "QPushButton { background: @accent; color: white; border: none; border-radius: 8px; padding: 8px 16px; }")));
    m_addAsNew->setFocusPolicy(Qt::NoFocus);
    connect(m_addAsNew, &QPushButton::clicked, this, &ProductPanel::openQuickAddProduct);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_addAsNew);
    buttonRow->addStretch();
    emptyColumn->addLayout(buttonRow);
    emptyColumn->addStretch();
    m_grid = new ProductGridView;
    // The model reads m_state by reference and is not told of its changes: whatever alters the
    // state has to call refresh or productsChanged afterwards.
    m_model = new ProductGridModel(m_state, this);
    m_grid->setModel(m_model);
    connect(m_grid, &ProductGridView::productActivated, this, [this](int row) {
        // A tap neither clears the search nor moves the focus.
        if (m_hooks.onAdd)
            m_hooks.onAdd(m_model->productAt(row));
    });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_grid);
    layout->addWidget(m_stack, 1);

    ProductPanelState::Hooks stateHooks;
    stateHooks.onAdd = [this](const Product& product) {
        if (m_hooks.onAdd)
            m_hooks.onAdd(product);
    };
    stateHooks.chooseAmong = [this](const QString& code, const QList<Product>& candidates) -> std::optional<Product> {
        return m_hooks.chooseAmong ? m_hooks.chooseAmong(code, candidates) : std::nullopt;
    };
    stateHooks.warn = [](const QString& title, const QString& message) { AppNotify::warning(title, message); };
    stateHooks.clearSearch = [this] { clearSearch(); };
    stateHooks.refocusSearch = [this] { refocusSearch(); };
    // May be empty; the state then uses the system time.
    stateHooks.clock = m_hooks.clock;
    // Runs when a list made in the background has been taken over. Lists taken over at once do not
    // come this way; setProducts and patchProducts redraw for those themselves.
    stateHooks.onListChanged = [this] {
        m_model->refresh();
        showCurrent();
    };
    m_state.setHooks(std::move(stateHooks));
    m_state.setLookupBuilder(pooledLookupBuilder(this));

    if (m_db) {
        try {
            m_model->setUnitNames(tillUnitNames(*m_db));
        } catch (const std::exception&) {
            // Without names the stock text shows bare numbers.
        }
        // The callback rebuilds the pills, so the watch starts only after the strip and its layout
        // exist.
        m_categoryWatch = m_db->watch(
            {QStringLiteral("categories")}, [](AppDatabase& database) { return tillCategories(database); },
            [this](const QList<Category>& categories) { setCategories(categories); });
    }
    showCurrent();
}

// The members go before the child widgets, which the base class deletes. The watch and the event
// filter both lead back into this object, so they are cut off first.
ProductPanel::~ProductPanel()
{
    if (m_categoryWatch)
        m_categoryWatch->cancel();
    m_search->removeEventFilter(this);
}

// A big list is only started here: until it is ready the refresh shows the previous products, or
// the placeholders if there were none, and onListChanged redraws later.
void ProductPanel::setProducts(QList<Product> products)
{
    m_state.setProducts(std::move(products));
    m_model->refresh();
    showCurrent();
}

void ProductPanel::patchProducts(const QStringList& changedIds, const QList<Product>& rows)
{
    // A list of positions, even an empty one, means the rows kept their places and only those
    // cards need a redraw. No value means the list is being rebuilt or already was, so each row is
    // read anew.
    if (const auto inPlace = m_state.patchProducts(changedIds, rows)) {
        m_model->productsChanged(*inPlace);
        return;
    }
    m_model->refresh();
    showCurrent();
}

void ProductPanel::setFilter(const QString& query, const std::optional<QString>& categoryId)
{
    // An unchanged filter stops here, otherwise a repeated hand-over would throw the grid back to
    // the top.
    if (query == m_state.query() && categoryId == m_categoryId)
        return;
    const bool categoryChanged = categoryId != m_categoryId;
    m_categoryId = categoryId;
    m_state.setFilter(query, categoryId);
    m_clear->setVisible(!query.isEmpty());
    // The pills take their checked state from m_categoryId, so that is set before they are
    // rebuilt.
    if (categoryChanged)
        setCategories(m_categories);
    m_model->refresh();
    // A new filter starts at the top; setProducts leaves the scroll position alone, so a data
    // update does not move the grid under the user.
    m_grid->verticalScrollBar()->setValue(0);
    showCurrent();
}

// Only the address is passed on, so the lines must outlive their use by the model. There is no
// test for an equal pointer, because the contents may have changed behind the same address.
void ProductPanel::setCart(const std::vector<CartLine>* lines)
{
    m_model->setCart(lines);
    m_model->cartChanged();
}

void ProductPanel::setCurrency(const QString& symbol)
{
    if (symbol == m_model->currency())
        return;
    m_model->setCurrency(symbol);
    m_model->cartChanged();
}

void ProductPanel::setCategories(const QList<Category>& categories)
{
    m_categories = categories;
    // Deleting a layout item does not delete its button, hence the two deletes. The closing
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_pills->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_strip->setVisible(!categories.isEmpty());
    if (categories.isEmpty())
        return;
    const QString sheet
        = themedSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 14px; padding: 4px 14px; }"
                                     "QPushButton:checked { background: @accent; border-color: @accent; color: white; }"));
    const auto addPill = [&](const QString& label, const std::optional<QString>& id) {
        auto* pill = new QPushButton(label);
        pill->setObjectName(QStringLiteral("categoryPill"));
        // An invalid value marks the "all" pill, which keeps it apart from a category whatever its
        // id is.
        pill->setProperty("categoryId", id ? QVariant(*id) : QVariant());
        pill->setCheckable(true);
        // Two empty optionals are equal, so the "all" pill is checked when no category is chosen.
        pill->setChecked(id == m_categoryId);
        pill->setFocusPolicy(Qt::NoFocus);
        pill->setStyleSheet(sheet);
        connect(pill, &QPushButton::clicked, this, [this, id] {
            if (m_hooks.onCategoryChanged)
                m_hooks.onCategoryChanged(id);
            // The strip shows the choice even before the till hands it back.
            for (int i = 0; i < m_pills->count(); ++i) {
                if (auto* other = qobject_cast<QPushButton*>(m_pills->itemAt(i)->widget())) {
                    const QVariant value = other->property("categoryId");
                    // A pill with an id is checked when it equals the chosen one; the pill without
                    // an id is checked when nothing is chosen.
                    other->setChecked(value.isValid() ? id && value.toString() == *id : !id);
                }
            }
        });
        m_pills->addWidget(pill);
    };
    addPill(kv::t(QStringLiteral("all")), std::nullopt);
    for (const Category& category : categories)
        addPill(category.nameEn, category.id);
    m_pills->addStretch();
}

// The order of the tests matters: before the first list arrives visible() is empty as well, and
// without the loaded test the page would claim that there are no products.
void ProductPanel::showCurrent()
{
    if (!m_state.loaded()) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (!m_state.visible().isEmpty()) {
        m_stack->setCurrentWidget(m_grid);
        return;
    }
    const QString query = m_state.query();
    m_emptyText->setText(query.isEmpty() ? kv::t(QStringLiteral("noProducts"))
                                         : kv::t(QStringLiteral("noProductsMatching"), {{QStringLiteral("query"), query}}));
    m_addAsNew->setVisible(!query.isEmpty());
    // The name comes from the field and not from the query, as in openQuickAddProduct, so the
    // button shows the name that the form will receive.
    m_addAsNew->setText(QStringLiteral("+  ")
                        + kv::t(QStringLiteral("addAsNewProduct"), {{QStringLiteral("name"), m_search->text().trimmed()}}));
    m_stack->setCurrentWidget(m_empty);
}

void ProductPanel::clearSearch()
{
    m_search->clear();
    // clear() emits textChanged only if there was text. The direct call reports the empty query
    // for an already empty field too; otherwise the hook runs twice, so it has to bear a repeat.
    if (m_hooks.onQueryChanged)
        m_hooks.onQueryChanged(QString());
}

void ProductPanel::refocusSearch()
{
    // After the frame that closes a dialog or the scanner sheet.
    QPointer<ProductPanel> self(this);
    // A delay of 0 runs this once control is back in the event loop. By then the panel may be
    // hidden or gone, so both are tested first.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        // A closed sheet or dialog may leave its window's activation behind.
        if (!self->window()->isActiveWindow() && !QApplication::activeModalWidget())
            self->window()->activateWindow();
        self->m_search->setFocus(Qt::OtherFocusReason);
    });
}

void ProductPanel::submit(const QString& text)
{
    m_state.onSearchSubmitted(text);
}

// The panel may be destroyed while the form is open, hence the guarded pointer. If no product
// comes back, the search text stays for another try.
void ProductPanel::openQuickAddProduct()
{
    const QString name = m_search->text().trimmed();
    if (!m_hooks.newProduct)
        return;
    QPointer<ProductPanel> self(this);
    const std::optional<Product> created = m_hooks.newProduct(name);
    if (!created || !self)
        return;
    if (m_hooks.onAdd)
        m_hooks.onAdd(*created);
    clearSearch();
}

bool ProductPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key submits once; its repeats go on to the field.
    if (key->isAutoRepeat())
        return false;
    ProductPanelState::Key which = ProductPanelState::Key::other;
    // Tab counts only without Shift, Ctrl or the like, so that key combinations keep their usual
    // meaning. The keypad flag is ignored because it says only where the key sits.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        which = ProductPanelState::Key::enter;
    else if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier))
        which = ProductPanelState::Key::tab;
    if (which == ProductPanelState::Key::other)
        return false;
    // True swallows the key. A Tab after ordinary text is not handled and moves the focus as
    // usual.
    return m_state.onSearchKey(which, m_search->text()) == ProductPanelState::KeyResult::handled;
}
