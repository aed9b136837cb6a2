#pragma once

#include "ui/state/print_margin_form.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QWidget;

// The left and right print margins with a drawing of a 210 mm page. Stores nothing: the
// caller saves the default when the result asks for it.
class PrintMarginDialog : public QDialog {
    Q_OBJECT
public:
    PrintMarginDialog(const PrintMargins& margins, QWidget* parent = nullptr);

    const PrintMarginForm& form() const { return m_form; }
    std::optional<PrintMarginResult> chosenResult() const { return m_result; }

private:
    void finish(bool saveAsDefault);

    PrintMarginForm m_form;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_right = nullptr;
    QWidget* m_drawing = nullptr;
    std::optional<PrintMarginResult> m_result;
};

// None when cancelled or dismissed.
std::optional<PrintMarginResult> showPrintMarginDialog(QWidget* parent, const PrintMargins& margins);
