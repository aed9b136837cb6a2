#pragma once

#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class AppDatabase;
class BackgroundReader;
class CurrencyChipPicker;
class HijriDateLine;
class QLabel;
class QVBoxLayout;

// The small set of controls every shareholder entry tab is built from, in the module's pink.
inline const QColor kShAccent(0xEC, 0x48, 0x99);

// Two decimals, no grouping: 2 → "2.00", -3 → "-3.00".
QString shMoney(double amount);
// The first word of the trimmed name and the rest, trimmed.
std::pair<QString, QString> splitName(const QString& fullName);

// Background readers owned by a tab, each reading the business it opened.
void shOpenReaders(QObject* owner, const std::shared_ptr<AppDatabase>& db, std::initializer_list<BackgroundReader**> readers);

// A tab's scrolling page: the column its cards stand in.
struct ShPage {
    QWidget* page = nullptr;
    QVBoxLayout* column = nullptr;
};
ShPage shScrollPage(QWidget* tab);
// A bare widget a card wraps, with the layout its body is drawn into afresh.
std::pair<QWidget*, QVBoxLayout*> shHolder(QWidget* parent);
// A label with its own object name and style sheet.
QLabel* shLine(const QString& text, const QString& name, const QString& sheet, QWidget* parent);
// A centred, wrapped line in one colour: an empty list's text or a failed read's.
QLabel* shNote(const QString& text, const QString& name, const QColor& colour, QWidget* parent);

// A full-width panel with an icon and a bold title over its child.
class ShCard : public QFrame {
    Q_OBJECT
public:
    ShCard(const QString& title, const QString& icon, QWidget* child, QWidget* parent = nullptr);
};

// A small muted label (with a red " *" when required) over its child.
class ShField : public QWidget {
    Q_OBJECT
public:
    ShField(const QString& label, QWidget* child, bool required, int width, QWidget* parent = nullptr);
};

// A date as 05/03/2025 with its Solar Hijri line below; a click picks a day from 2020 to 2100.
class ShDateField : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QDateTime&)>;
    ShDateField(QDateTime value, OnChanged onChanged, QWidget* parent = nullptr);
    QPushButton* box() const { return m_box; }

private:
    void pick();
    QDateTime m_value;
    OnChanged m_onChanged;
    QPushButton* m_box = nullptr;
};

// The save button: a check and the label, or the busy ring and disabled while a save runs.
class ShSaveButton : public QPushButton {
    Q_OBJECT
public:
    ShSaveButton(const QString& label, bool saving, QWidget* parent = nullptr);
};

// A dense single-line field: figures in a monospaced font when numeric, the alternate surface
// when disabled, Enter runs onSubmit when there is one.
class ShTextField : public QLineEdit {
    Q_OBJECT
public:
    ShTextField(const QString& text, const QString& hint, bool numeric, bool enabled, std::function<void()> onSubmit = {},
                QWidget* parent = nullptr);
};

// A dense choice among (text, value) items; the hint in muted text while nothing is chosen.
class ShDropdown : public QComboBox {
    Q_OBJECT
public:
    struct Item {
        QString text;
        QString value;
    };
    using OnChanged = std::function<void(std::optional<QString>)>;
    ShDropdown(const std::optional<QString>& value, const QString& hint, const QList<Item>& items, OnChanged onChanged,
               QWidget* parent = nullptr);
    std::optional<QString> value() const;
    // Chooses as the user would: the action hears of it.
    void choose(const std::optional<QString>& value);

private:
    OnChanged m_onChanged;
};

// The amount with the currency picker before it: none for the base currency, a currency gone
// counts as the base currency; Enter runs onSubmit.
class ShAmountCurrencyField : public QWidget {
    Q_OBJECT
public:
    ShAmountCurrencyField(std::function<std::shared_ptr<AppDatabase>()> database, const QString& amount,
                          const std::optional<QString>& currencyId, std::function<void(std::optional<QString>)> onCurrency,
                          std::function<void(const QString&)> onAmount, std::function<void()> onSubmit,
                          QWidget* parent = nullptr);
    ShTextField* amount() const { return m_amount; }
    CurrencyChipPicker* picker() const { return m_picker; }

private:
    ShTextField* m_amount = nullptr;
    CurrencyChipPicker* m_picker = nullptr;
};

// Fields side by side, running on to the next line where the width ends.
class ShFlowRow : public QWidget {
    Q_OBJECT
public:
    explicit ShFlowRow(QWidget* parent);
    void add(QWidget* field);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }
    QSize minimumSizeHint() const override { return {240, heightForWidth(240)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    int place(int width, bool move) const;
    QList<QWidget*> m_fields;
};
