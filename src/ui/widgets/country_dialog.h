#pragma once

#include "ui/state/phone_rules.h"
#include "ui/widgets/country_code_picker.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

// The searchable country list: by name, ISO code or the start of the dial code. A click
// on a row closes it with that country; Cancel closes it with none.
class CountryDialog : public QDialog {
    Q_OBJECT

public:
    CountryDialog(const PhoneCountry& selected, const CountryPickerColors& colors, QWidget* parent = nullptr);

    const std::optional<PhoneCountry>& chosen() const { return m_chosen; }
    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QLabel* noResults() const { return m_noResults; }

private:
    void rebuild();

    QString m_selectedIso;
    CountryPickerColors m_colors;
    QList<PhoneCountry> m_results;
    std::optional<PhoneCountry> m_chosen;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_noResults = nullptr;
};
