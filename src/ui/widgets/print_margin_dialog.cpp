/*
 * Lets the user type a left and a right print margin and shows their effect on a drawn page while
 * typing. The dialog's form holds the two texts: the fields write into it, the drawing reads it at
 * each paint, and closing with one of the apply buttons turns it into the result. Cancelling
 * leaves the result empty, which the calling function passes on as no value.
 */
#include "ui/widgets/print_margin_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr double kPageWidthMm = 210;

// A page 210 mm wide with its two margin bands, drawn as parsed (without the two-thirds rule).
class MarginDrawing : public QWidget {
public:
    // Takes the dialog's form by reference, so the form must exist before the drawing is made; the
    // dialog initialises it ahead of its constructor body.
    MarginDrawing(const PrintMarginForm& form, QWidget* parent)
        : QWidget(parent)
        , m_form(form)
    {
        setObjectName(QStringLiteral("marginDrawing"));
        setFixedHeight(96);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read afresh at each paint, so a caller only has to change the form's texts and call
        // update().
        const PrintMargins m = m_form.chosen();
        const ThemeColors colors = ThemeColors::of(this);
        const QColor accent = QColor::fromRgba(accentColor);
        QColor band = accent;
        band.setAlphaF(0.12f);
        QPainter p(this);
        // The half-pixel inset puts the one-pixel outline on pixel centres; without it the right
        // and bottom edges would fall outside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(colors.border);
        p.setBrush(colors.surface);
        p.drawRect(box);
        // A widget 421 pixels wide gives a box of 420, so 2 pixels per millimetre, and a 10 mm
        // margin is drawn as a band of 20 pixels.
        const double perMm = box.width() / kPageWidthMm;
        // A side without a value is drawn with a band of zero width; the built-in margin it stands
        // for is not shown.
        const double left = m.left.value_or(0) * perMm;
        const double right = m.right.value_or(0) * perMm;
        p.fillRect(QRectF(box.left(), box.top(), left, box.height()), band);
        p.fillRect(QRectF(box.right() - right, box.top(), right, box.height()), band);
        p.setPen(QPen(accent, 1.5));
        p.drawLine(QPointF(box.left() + left, box.top() + 10), QPointF(box.left() + left, box.bottom() - 10));
        p.drawLine(QPointF(box.right() - right, box.top() + 10), QPointF(box.right() - right, box.bottom() - 10));
        p.setPen(colors.muted);
        p.drawText(QRectF(box.left() + left, box.top(), box.width() - left - right, box.height()), Qt::AlignCenter,
                   kv::t(QStringLiteral("printableArea"), QStringLiteral("Printable area")));
    }

private:
    // A reference and not a copy: the texts change in the dialog's form while this widget is on
    // screen.
    const PrintMarginForm& m_form;
};

// Makes one input field with its unit shown inside. The parent owns the field, and the field owns
// its validator and unit label.
QLineEdit* marginField(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Only digits and points can be typed; anything else is dropped.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setPlaceholderText(kv::t(QStringLiteral("printMarginDefault"), QStringLiteral("Default")));
    auto* unit = new QLabel(QStringLiteral("mm"), field);
    unit->setObjectName(QStringLiteral("unit"));
    // A layout set on the line edit itself places the unit at the field's far end, over the input
    // area.
    auto* layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addStretch();
    layout->addWidget(unit);
    return field;
}

} // namespace

PrintMarginDialog::PrintMarginDialog(const PrintMargins& margins, QWidget* parent)
    : QDialog(parent)
    , m_form(PrintMarginForm::from(margins))
{
    setMaximumWidth(520);
    const QString title = kv::t(QStringLiteral("printMargins"), QStringLiteral("Print Margins"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(QStringLiteral("📏 ") + title, this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel);
    auto* hint = new QLabel(kv::t(QStringLiteral("printMarginsHint"),
                                  QStringLiteral("Left and right margin in millimetres. Raise it if your "
                                                 "printer clips the edge of the page. Leave a side blank to "
                                                 "keep the built-in margin.")),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_drawing = new MarginDrawing(m_form, this);
    layout->addWidget(m_drawing);

    auto* fields = new QHBoxLayout;
    // The starting texts go in before textChanged is connected, so filling the fields does not
    // write back into the form.
    m_left = marginField(QStringLiteral("leftMargin"), m_form.leftText, this);
    m_right = marginField(QStringLiteral("rightMargin"), m_form.rightText, this);
    const std::pair<QLineEdit*, QString> sides[]
        = {{m_left, kv::t(QStringLiteral("printMarginLeft"), QStringLiteral("Left margin"))},
           {m_right, kv::t(QStringLiteral("printMarginRight"), QStringLiteral("Right margin"))}};
    for (const auto& [field, label] : sides) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(label, this));
        column->addWidget(field);
        fields->addLayout(column, 1);
    }
    layout->addLayout(fields);
    // The form is changed before the repaint is asked for, because the drawing takes its numbers
    // from the form and not from the field.
    connect(m_left, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.leftText = text;
        m_drawing->update();
    });
    connect(m_right, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.rightText = text;
        m_drawing->update();
    });

    auto* buttons = new QHBoxLayout;
    auto makeButton = [this](const char* key, const char* english) {
        auto* button = new QPushButton(kv::t(QString::fromLatin1(key), QString::fromLatin1(english)), this);
        // The translation key doubles as the object name, so renaming a key also changes the name
        // the button is found by.
        button->setObjectName(QString::fromLatin1(key));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter in a margin field
        // would then press one of them.
        button->setAutoDefault(false);
        return button;
    };
    QPushButton* reset = makeButton("reset", "Reset");
    QPushButton* cancel = makeButton("cancel", "Cancel");
    QPushButton* once = makeButton("applyOnce", "Apply once");
    QPushButton* save = makeButton("saveAsDefault", "Save as default");
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(once);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    // Clearing the fields runs their textChanged handlers, so form and drawing follow. The dialog
    // stays open and no result is set until an apply button is clicked.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_left->clear();
        m_right->clear();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(once, &QPushButton::clicked, this, [this] { finish(false); });
    connect(save, &QPushButton::clicked, this, [this] { finish(true); });
}

// The result is set before accept(), since accept() ends exec() and the caller reads the result
// right after it.
void PrintMarginDialog::finish(bool saveAsDefault)
{
    m_result = PrintMarginResult{m_form.chosen(), saveAsDefault};
    accept();
}

// Blocks until the dialog closes. A result comes back for both apply buttons, and its
// saveAsDefault tells the caller which of them was used.
std::optional<PrintMarginResult> showPrintMarginDialog(QWidget* parent, const PrintMargins& margins)
{
    PrintMarginDialog dialog(margins, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenResult();
}
