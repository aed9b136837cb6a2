#pragma once

#include "ui/state/imei_picker_state.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Chooses IMEI numbers of one product line: tick rows, or type or scan a number and Enter.
// Shared by the sale editor, the till, returns and estimates; it reads and writes nothing,
// the caller offers the rows and decides what the result means.
class ImeiPickerDialog : public QDialog {
    Q_OBJECT
public:
    ImeiPickerDialog(QWidget* context, QList<ProductImei> options, const QString& productName,
                     const QStringList& initialSelectedIds = {});

    ImeiPickerState& state() { return m_state; }
    // The ticked rows in offered order after a save; none after any other close.
    const std::optional<QList<ProductImei>>& chosen() const { return m_chosen; }

    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QWidget* card() const { return m_card; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();
    void onEdited(const QString& text);
    void submitScan();

    ImeiPickerState m_state;
    std::optional<QList<ProductImei>> m_chosen;
    bool m_backdrop = false;
    bool m_focusedOnce = false;
    QWidget* m_card = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the picker modally over the context's window (a press beside the card closes it) and
// waits: the chosen rows in offered order (possibly none ticked), or none when not saved.
std::optional<QList<ProductImei>> showImeiPickerDialog(QWidget* context, const QList<ProductImei>& options,
                                                       const QString& productName, const QStringList& initialSelectedIds = {});
