/*
 * Builds the dialog around a starting copy of one currency's texts and hands back the edited
 * texts, without touching the caller's rows. The constructor fills the fields from m_start, with
 * rateRow() making both rate lines, and input() reads them back. The caller runs the dialog, then
 * looks at outcome() to decide whether to apply input(), remove the row or do nothing. The code
 * chips are filled last, because their text comes from the name field or the stored code.
 */
#include "features/business_list/currency_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_rate_calculator.h"
#include "ui/widgets/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString currencyRowColour(int index)
{
    static const QRgb palette[]
        = {hue::blue600, hue::violet600, hue::olive, hue::cyan700, hue::emerald600, hue::red600, hue::pink600};
    // The colours repeat after seven: index 9 gives 2, olive. The added 7 handles negative
    // indexes, where % keeps the sign: -1 becomes 6, pink, instead of reading before the array.
    return cssHex(palette[((index % 7) + 7) % 7]);
}

QLabel* makeCodeChip(const QString& code, const QString& colour, QWidget* parent, int fontSize)
{
    auto* chip = new QLabel(code.trimmed().isEmpty() ? QStringLiteral("—") : code.trimmed(), parent);
    chip->setStyleSheet(
        QStringLiteral("background:%1;color:white;font-weight:bold;font-size:%2px;padding:1px 6px;border-radius:3px;")
            .arg(colour)
            .arg(fontSize));
    return chip;
}

CurrencyDialog::CurrencyDialog(const QList<NewCurrencyRow>& rows, std::optional<int> editIndex, int firstReference,
                               int secondReference, QWidget* parent)
    : QDialog(parent)
    , m_start(currencyDialogStart(rows, editIndex, firstReference, secondReference))
    , m_isNew(!editIndex)
{
    setMaximumWidth(460);
    // An index outside the rows counts as not editing, so the later reads of rows[*editIndex] stay
    // in range.
    const bool editing = editIndex && *editIndex >= 0 && *editIndex < rows.size();
    if (editing)
        m_existingCode = rows[*editIndex].code;
    // Must be set before rateRow() runs, which colours the chips from it. With three rows, a new
    // one takes index 3, the place it will have once appended.
    m_ownIndex = editing ? *editIndex : int(rows.size());
    setWindowTitle(editing ? kv::t(QStringLiteral("updateCurrency"), QStringLiteral("Update Currency"))
                           : kv::t(QStringLiteral("newCurrency"), QStringLiteral("New Currency")));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(windowTitle(), this), 1);
    // The base row gets no delete button, so m_delete stays null for it as for a new row.
    if (editing && !rows[*editIndex].isBase) {
        m_delete = new QPushButton(kv::t(QStringLiteral("delete"), QStringLiteral("Delete")), this);
        m_delete->setObjectName(QStringLiteral("deleteCurrency"));
        connect(m_delete, &QPushButton::clicked, this, [this] {
            // Set before accept(), which ends the dialog: whoever waits for that must already find
            // the outcome.
            m_outcome = Outcome::deleted;
            accept();
        });
        head->addWidget(m_delete);
    }
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    // Rejecting leaves m_outcome at its initial closed, so leaving this way needs no code of its
    // own.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);

    auto* names = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    nameColumn->addWidget(new QLabel(kv::t(QStringLiteral("currencyName"), QStringLiteral("Currency Name")), this));
    m_name = new QLineEdit(m_start.name, this);
    m_name->setObjectName(QStringLiteral("currencyName"));
    m_name->setPlaceholderText(kv::t(QStringLiteral("hintPkr"), QStringLiteral("e.g., PKR")));
    nameColumn->addWidget(m_name);
    auto* localColumn = new QVBoxLayout;
    auto* localLabel = new QLabel(kv::t(QStringLiteral("localeName"), QStringLiteral("Locale Name")), this);
    localLabel->setAlignment(Qt::AlignRight);
    localColumn->addWidget(localLabel);
    m_localName = new QLineEdit(m_start.localName, this);
    m_localName->setObjectName(QStringLiteral("localeName"));
    m_localName->setAlignment(Qt::AlignRight);
    localColumn->addWidget(m_localName);
    names->addLayout(nameColumn);
    names->addLayout(localColumn);
    layout->addLayout(names);

    // Gives null for an index outside the rows, which rateRow() shows as a dash. The pointer leads
    // into the caller's list and is used only during construction.
    const auto reference = [&](int index) { return index >= 0 && index < rows.size() ? &rows[index] : nullptr; };
    // The first rate must be built before the second: the calculator links are looked up by the
    // order in which rateRow() appends them.
    layout->addWidget(rateRow(kv::t(QStringLiteral("firstRate"), QStringLiteral("First Rate")), m_firstRate,
                              reference(firstReference), firstReference));
    layout->addWidget(rateRow(kv::t(QStringLiteral("secondRate"), QStringLiteral("Second Rate")), m_secondRate,
                              reference(secondReference), secondReference));
    // The fields exist only after rateRow() has assigned them, so their texts and names are set
    // here.
    m_firstRate->setText(m_start.firstRate);
    m_firstRate->setObjectName(QStringLiteral("firstRate"));
    m_secondRate->setText(m_start.secondRate);
    m_secondRate->setObjectName(QStringLiteral("secondRate"));

    m_save = new QPushButton(editing ? kv::t(QStringLiteral("update"), QStringLiteral("Update"))
                                     : kv::t(QStringLiteral("save"), QStringLiteral("Save")),
                             this);
    m_save->setObjectName(QStringLiteral("saveCurrency"));
    // The typed texts are not checked here; saving accepts them as they stand.
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_outcome = Outcome::saved;
        accept();
    });
    layout->addWidget(m_save);

    // A new row's chip follows the name as it is typed.
    connect(m_name, &QLineEdit::textChanged, this, [this] { updateCodeChips(); });
    // The chips were made with an empty code, so they need this first fill even if nothing is
    // typed.
    updateCodeChips();
}

// Makes one rate line and returns its box, owned by the dialog. The new line edit is handed out
// through field, a reference to the member, so one method serves both rates.
QWidget* CurrencyDialog::rateRow(const QString& label, QLineEdit*& field, const NewCurrencyRow* reference, int referenceIndex)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(label, box));
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("1"), box));
    auto* own = makeCodeChip(QString(), currencyRowColour(m_ownIndex), box);
    m_codeChips.append(own);
    sentence->addWidget(own);
    sentence->addWidget(new QLabel(QStringLiteral("="), box));
    field = new QLineEdit(box);
    field->setAlignment(Qt::AlignRight);
    field->setPlaceholderText(QStringLiteral("0.0"));
    field->setFrame(false);
    sentence->addWidget(field, 1);
    sentence->addWidget(makeCodeChip(reference ? reference->code : QString(), currencyRowColour(referenceIndex), box));
    column->addLayout(sentence);

    auto* calculator = new QPushButton(calculatorIcon(QColor(accentColor)),
                                       kv::t(QStringLiteral("calculator"), QStringLiteral("Calculator")), box);
    calculator->setObjectName(QStringLiteral("calculator"));
    calculator->setFlat(true);
    calculator->setCursor(Qt::PointingHandCursor);
    column->addWidget(calculator, 0, Qt::AlignLeading);
    m_calculators.append(calculator);
    // Copied as text so that the click handler does not depend on the caller's rows.
    const QString referenceCode
        = reference && !reference->code.trimmed().isEmpty() ? reference->code.trimmed() : QStringLiteral("—");
    // The field pointer is captured by value, which ties each button to its own rate. The
    // reference code is fixed now, but ownCode() is asked at the click and so follows a name typed
    // since.
    connect(calculator, &QPushButton::clicked, this, [this, referenceCode, rate = field] {
        showCurrencyRateCalculator(
            this, referenceCode, [rate](const QString& text) { rate->setText(text); }, ownCode());
    });
    return box;
}

// For a new row, " usd " gives "USD". An existing row keeps its stored code, so renaming it in the
// dialog does not change the chips.
QString CurrencyDialog::ownCode() const
{
    const QString code = m_isNew ? m_name->text().trimmed().toUpper() : m_existingCode.trimmed();
    return code.isEmpty() ? QStringLiteral("—") : code;
}

void CurrencyDialog::updateCodeChips()
{
    const QString code = ownCode();
    for (QLabel* chip : m_codeChips)
        chip->setText(code);
}

CurrencyDialogInput CurrencyDialog::input() const
{
    // Starting from the initial input carries over whatever it holds beyond the four edited texts.
    // Those are returned as typed, neither trimmed nor parsed as numbers.
    CurrencyDialogInput input = m_start;
    input.name = m_name->text();
    input.localName = m_localName->text();
    input.firstRate = m_firstRate->text();
    input.secondRate = m_secondRate->text();
    return input;
}
