#pragma once

#include "ui/state/phone_rules.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class CountryDialog;

// The colours the owner gives the picker, so it fits both the dark start-up screens and
// the themed workspace.
struct CountryPickerColors {
    QColor text;
    QColor muted;
    QColor border;
    QColor surface;
    QColor accent;
};

// The flag and "+" dial code before a phone field. A click opens the country dialog; the
// chosen country goes to onChanged and the owner sets it back. When not enabled it ignores
// clicks but looks the same.
class CountryCodePicker : public QAbstractButton {
    Q_OBJECT

public:
    CountryCodePicker(PhoneCountry selected, std::function<void(const PhoneCountry&)> onChanged, CountryPickerColors colors,
                      QWidget* parent = nullptr);

    void setSelected(const PhoneCountry& country);
    const PhoneCountry& selected() const { return m_selected; }
    void setPickerEnabled(bool enabled) { m_enabled = enabled; }
    bool pickerEnabled() const { return m_enabled; }

    // The dialog while it is open.
    CountryDialog* openDialog() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    PhoneCountry m_selected;
    std::function<void(const PhoneCountry&)> m_onChanged;
    CountryPickerColors m_colors;
    bool m_enabled = true;
    QPointer<CountryDialog> m_dialog;
};
