/*
 * Builds the parts of an HR form: a titled card, a searchable select over text values, an avatar,
 * and the loading of an employee's photo. The select keeps the items and the value itself and
 * replaces its whole picker field when its identity text changes. The avatar takes its image from
 * a cache shared by all avatars and draws initials when that image is null. A photo goes from the
 * dialog through a worker to the caller's callback, as base64 text.
 */
#include "ui/widgets/hr_controls.h"

#include "base/localization/translate.h"
#include "session/auth/off_thread.h"
#include "ui/state/hr_photo.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <stdexcept>

// The caller fills the card through content(), the layout below the divider. A trailing control
// becomes a child of the title bar and is deleted with it.
HrSection::HrSection(const QString& icon, const QString& title, QWidget* trailing, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("hrSection"));
    const ThemeColors colours = ThemeColors::of(this);
    // The rule names this object because QLabel is a QFrame too: a plain QFrame rule would put the
    // border and background on the labels inside.
    setStyleSheet(QStringLiteral("QFrame#hrSection { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(colours.surface.name(), colours.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    auto* mark = new QLabel(icon, bar);
    mark->setStyleSheet(QStringLiteral("color: %1; border: none; font-size: %2px;")
                            .arg(QColor::fromRgba(tone::accent).name())
                            .arg(fontPx::title));
    row->addWidget(mark);
    m_title = new QLabel(title, bar);
    m_title->setObjectName(QStringLiteral("hrSectionTitle"));
    // A title holding markup characters is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-weight: 700; font-size: @fontSubtitle; border: none;")));
    row->addWidget(m_title, 1);
    if (trailing)
        row->addWidget(trailing);
    column->addWidget(bar);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
    column->addWidget(divider);
    auto* body = new QWidget(this);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(14, 12, 14, 14);
    m_content->setSpacing(12);
    column->addWidget(body);
}

HrSearchSelect::HrSearchSelect(QStringList items, std::optional<QString> value, Label label,
                               std::function<void(const QString&)> onChanged, QString hint, QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_value(std::move(value))
    , m_label(std::move(label))
    , m_onChanged(std::move(onChanged))
    , m_hint(std::move(hint))
{
    setObjectName(QStringLiteral("hrSearchSelect"));
    // rebuild() adds the field through layout(), so the layout has to exist before it runs.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The control character stands for no value, which keeps it apart from the empty text, a value in
// its own right. With hint "Unit" and 3 items, an empty value gives "Unit||3", while no value has
// the character between the bars. Only the item count is included, so other texts in equal number
// keep the field, whose callbacks read m_items as it is then.
QString HrSearchSelect::identity() const
{
    return m_hint + u'|' + m_value.value_or(QStringLiteral("\x01")) + u'|' + QString::number(m_items.size());
}

void HrSearchSelect::set(QStringList items, std::optional<QString> value)
{
    m_items = std::move(items);
    m_value = std::move(value);
    // Both members are replaced before this test, since identity() and rebuild() read them.
    if (identity() != m_identity)
        rebuild();
}

QStringList HrSearchSelect::matching(const QString& query) const
{
    // Blanks around the query do not count: " Al " becomes "al" and finds "Salma", and a query of
    // blanks alone keeps the full list.
    const QString needle = query.trimmed().toLower();
    QStringList found;
    for (const QString& item : m_items)
        if (needle.isEmpty() || m_label(item).toLower().contains(needle))
            found.append(item);
    return found;
}

void HrSearchSelect::rebuild()
{
    m_identity = identity();
    // The first build, from the constructor, has no field to retire.
    if (m_field) {
        // The old picker may be the one running its pick: it goes on a later turn.
        m_field->hide();
        layout()->removeWidget(m_field);
        m_field->deleteLater();
    }
    SearchablePickerOptions options;
    options.labelOf = [this](int i) { return i >= 0 && i < m_items.size() ? m_label(m_items[i]) : QString(); };
    options.titleOf = options.labelOf;
    // Only the label is lower-cased here, so the query is expected in lower case already.
    options.matches = [this](int i, const QString& query) { return m_label(m_items[i]).toLower().contains(query); };
    options.hintText = m_hint;
    options.emptyText = kv::t(QStringLiteral("noResults"));
    options.accentColor = QColor::fromRgba(tone::accent);
    options.autofocus = false;
    m_field = new SearchablePickerField(options, this);
    m_field->setObjectName(QStringLiteral("hrSearchSelectField"));
    std::optional<int> chosen;
    if (m_value) {
        // A value missing from the items gives -1 and leaves chosen empty, which shows the hint.
        // Among equal items the first is marked.
        const qsizetype at = m_items.indexOf(*m_value);
        if (at >= 0)
            chosen = static_cast<int>(at);
    }
    m_field->setItems(static_cast<int>(m_items.size()), chosen);
    m_field->setOnSelected([this](int i) {
        if (i < 0 || i >= m_items.size())
            return;
        // This has to be a copy: the callback below may call set(), which replaces m_items while
        // the text is still in use.
        const QString picked = m_items[i];
        // The pick shows at once; the owner's own redraw hands the same value back.
        m_value = picked;
        // With the identity renewed before the callback, a set() from the owner with this value
        // and the same count finds no difference and leaves the running field in place.
        m_identity = identity();
        m_field->setValue(i);
        if (m_onChanged)
            m_onChanged(picked);
    });
    layout()->addWidget(m_field);
}

HrAvatar::HrAvatar(std::optional<QString> photo, QString name, int size, QWidget* parent)
    : QWidget(parent)
    , m_photo(std::move(photo))
    , m_name(std::move(name))
    , m_size(size)
{
    setObjectName(QStringLiteral("hrAvatar"));
    setFixedSize(size, size);
    decode();
}

void HrAvatar::setPhoto(std::optional<QString> photo)
{
    if (photo == m_photo)
        return;
    m_photo = std::move(photo);
    decode();
    update();
}

void HrAvatar::setName(QString name)
{
    if (name == m_name)
        return;
    m_name = std::move(name);
    update();
}

QString HrAvatar::initials() const
{
    return hrInitials(m_name);
}

namespace {
namespace hr_avatar {

// Each photo decoded and cut to its avatar's size once: every redraw of a list builds its avatars
// anew, and a decode per avatar and a smooth scale per paint kept the interface from its loop.
// Past 200 covers a new one empties the cache first, as the photo texts' cache does.
QImage coverOf(const QString& photo, int size)
{
    // The cache has no lock, so it belongs to the interface thread. The size is part of the key
    // because one photo shown at two sizes needs two covers.
    static QHash<QPair<QString, int>, QImage> covers;
    const QPair<QString, int> key(photo, size);
    const auto found = covers.constFind(key);
    if (found != covers.constEnd())
        return *found;
    // A photo that cannot be decoded leaves this null, and the null is stored as well, so the bad
    // text is not tried again at each redraw.
    QImage cover;
    if (const std::optional<QByteArray> bytes = HrAvatarCache::bytesOf(photo)) {
        const QImage image = decodeBoundedImage(*bytes);
        if (!image.isNull()) {
            // The shorter side is scaled to fit and the longer one is cut evenly at both ends. A
            // 400 by 200 photo at size 40 becomes 80 by 40, and the copy starts at x 20, y 0.
            const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            cover = scaled.copy((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size);
        }
    }
    // The test comes before the insert, so the cache can reach 201 covers before it is emptied.
    // Avatars already showing a cover keep it, as QImage shares its pixels by reference count.
    if (covers.size() > 200)
        covers.clear();
    covers.insert(key, cover);
    return cover;
}

} // namespace hr_avatar
} // namespace

void HrAvatar::decode()
{
    // Cleared first, so that removing the photo brings the initials back.
    m_image = QImage();
    if (m_photo)
        m_image = hr_avatar::coverOf(*m_photo, m_size);
}

void HrAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addEllipse(circle);
    const QColor accent = QColor::fromRgba(tone::accent);
    if (!m_image.isNull()) {
        painter.setClipPath(clip);
        painter.drawImage(QPointF(0, 0), m_image);
        return;
    }
    QColor disc = accent;
    disc.setAlphaF(0.15);
    painter.fillPath(clip, disc);
    QFont font = painter.font();
    font.setBold(true);
    // Size 40 gives 19.2, cut to 19 pixels. A tiny avatar would give 0, which Qt refuses as a
    // pixel size, hence the floor of 1.
    font.setPixelSize(std::max(1, static_cast<int>(m_size * 0.36 * 4.0 / 3.0)));
    painter.setFont(font);
    painter.setPen(accent);
    painter.drawText(circle, Qt::AlignCenter, initials());
}

void loadEmployeePhoto(QWidget* context, const QString& path, std::function<void(std::optional<QString>)> done)
{
    // The worker may finish after the screen has closed, and this pointer turns null once the
    // context is deleted.
    const QPointer<QWidget> alive(context);
    runOffThread(
        context,
        [path] {
            // The work captures nothing but the path, so no widget is touched off the interface
            // thread. A failed open is thrown, to be reported as the error below.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("Could not open the photo");
            return QString::fromLatin1(downscalePhoto(file.readAll()).toBase64());
        },
        [alive, done = std::move(done)](std::optional<QString> photo, std::exception_ptr error) {
            // Tested before the notice as well as before done, so a closed screen causes neither.
            if (!alive)
                return;
            if (error || !photo) {
                AppNotify::error(kv::t(QStringLiteral("invalidImage")));
                done(std::nullopt);
                return;
            }
            done(std::move(photo));
        });
}

void pickEmployeePhoto(QWidget* context, std::function<void(std::optional<QString>)> done)
{
    const QString path = pickFileToOpen(context, kv::t(QStringLiteral("uploadPhoto")),
                                        imageFileFilter({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                                         QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")}),
                                        PickedKind::image);
    // Cancelling is no error: done gets none before this function returns, and no notice is shown.
    if (path.isEmpty()) {
        done(std::nullopt);
        return;
    }
    loadEmployeePhoto(context, path, std::move(done));
}
